#include "seededHash.h"

#include <cstring>
#include <random>

namespace {

template <typename Word>
std::uint64_t loadWord(const char* bytes)
{
    Word word = 0;
    std::memcpy(&word, bytes, sizeof word);
    return word;
}

// The two halves of the full product, folded together: every bit of the
// result depends on every bit of both factors.
std::uint64_t foldedProduct(std::uint64_t a, std::uint64_t b)
{
    __extension__ using Wide = unsigned __int128;
    const Wide product = static_cast<Wide>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
}

} // namespace

SeededHash::SeededHash()
{
    std::random_device entropy;
    for (std::uint64_t& word : seed)
        word = (std::uint64_t{entropy()} << 32) ^ entropy();
}

// Sixteen bytes at a time, each block folded with seeded words and what came
// before. The last one to sixteen bytes are read as two words that overlap
// when there are fewer; the length, mixed in first, tells such tails apart.
std::uint32_t SeededHash::operator()(std::string_view text) const
{
    const char* bytes = text.data();
    std::size_t left = text.size();
    std::uint64_t hash = seed[0] ^ left;
    for (; left > 16; bytes += 16, left -= 16)
        hash = foldedProduct(loadWord<std::uint64_t>(bytes) ^ seed[1], loadWord<std::uint64_t>(bytes + 8) ^ hash);
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    if (left > 8) {
        first = loadWord<std::uint64_t>(bytes);
        second = loadWord<std::uint64_t>(bytes + left - 8);
    } else if (left >= 4) {
        first = loadWord<std::uint32_t>(bytes);
        second = loadWord<std::uint32_t>(bytes + left - 4);
    } else if (left > 0) {
        first = std::uint64_t{static_cast<unsigned char>(bytes[0])} << 16
            | std::uint64_t{static_cast<unsigned char>(bytes[left / 2])} << 8
            | static_cast<unsigned char>(bytes[left - 1]);
    }
    hash = foldedProduct(first ^ seed[1], second ^ hash);
    return static_cast<std::uint32_t>(foldedProduct(hash, seed[2]));
}
