// Loads the word list named on the command line once, in a fresh process,
// and prints the nanoseconds that the load took: with the word bank as the
// game loads it when its screen opens (the bank, then a hidden word drawn),
// or, built with PLAIN_C_FLOOR, as C would: read the file into an
// uninitialised buffer, split it with memchr and hash each line (FNV-1a)
// into arrays allocated once. Run in turns, each a fresh process, by the
// commands in docs/performance.md.

#ifdef PLAIN_C_FLOOR
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#else
#include "bancoPalavras.h"

#include <stdexcept>
#endif

#include <cstdio>
#include <ctime>

namespace {

long long monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

#ifdef PLAIN_C_FLOOR
std::size_t load(const char* path)
{
    const int descriptor = ::open(path, O_RDONLY | O_CLOEXEC);
    struct stat info {};
    ::fstat(descriptor, &info);
    const auto size = static_cast<std::size_t>(info.st_size);
    char* const text = static_cast<char*>(std::malloc(size + 1));
    std::size_t filled = 0;
    for (ssize_t got = 1; got > 0 && filled < size; filled += static_cast<std::size_t>(got))
        got = ::read(descriptor, text + filled, size - filled);
    ::close(descriptor);
    auto* hashes = static_cast<std::uint32_t*>(std::malloc((filled + 1) * sizeof(std::uint32_t)));
    auto* offsets = static_cast<std::uint32_t*>(std::malloc((filled + 1) * sizeof(std::uint32_t)));
    std::size_t lines = 0;
    const char* const end = text + filled;
    for (const char* line = text; line < end;) {
        const void* found = std::memchr(line, '\n', static_cast<std::size_t>(end - line));
        const char* const line_end = found ? static_cast<const char*>(found) : end;
        std::uint32_t hash = 2166136261u;
        for (const char* p = line; p < line_end; ++p)
            hash = (hash ^ static_cast<unsigned char>(*p)) * 16777619u;
        hashes[lines] = hash;
        offsets[lines++] = static_cast<std::uint32_t>(line - text);
        line = line_end + 1;
    }
    return lines + hashes[lines / 2] % 2 + offsets[lines / 2] % 2;
}
#else
// A refusal, of the list or of the draw, is part of what is measured.
std::size_t load(const char* path)
{
    try {
        BancoPalavras bank(path);
        return bank.getRandomWord(5).size();
    } catch (const std::runtime_error& refused) {
        std::fprintf(stderr, "%s\n", refused.what());
        return 0;
    }
}
#endif

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const long long started = monotonicNanoseconds();
    const std::size_t kept = load(argv[1]);
    const long long ended = monotonicNanoseconds();
    std::printf("%lld %zu\n", ended - started, kept);
    return 0;
}
