#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "allocationCounter.h"
#include "bancoPalavras.h"
#include "wordForms.h"

namespace {

// Folded forms of every five-character word of the shipped list: the entries
// that the game accepts. Every line of that list takes the Latin-1 shortcut.
std::vector<std::string> acceptedEntries()
{
    std::ifstream file(QUELVO_SHIPPED_WORD_LIST, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    text += '\n';
    std::vector<std::string> entries;
    for (std::size_t start = 0; start + 1 < text.size(); start = text.find('\n', start) + 1) {
        const auto line = WordForms::lowerLatin1Line(text.data() + start);
        if (line && line->characters == 5) {
            entries.emplace_back();
            WordForms::appendFoldedForm(std::string_view(text).substr(start + line->list_start, line->list_bytes),
                                        entries.back());
        }
    }
    return entries;
}

// The list that the load benchmarks read: the shipped one, or the file that
// QUELVO_BENCH_LIST names, to measure any list inside the bounds.
const char* benchList()
{
    const char* chosen = std::getenv("QUELVO_BENCH_LIST");
    return chosen != nullptr && *chosen != '\0' ? chosen : QUELVO_SHIPPED_WORD_LIST;
}

// A load that may be refused; the refusal is part of what is measured.
void loadBank(const char* path)
{
    try {
        BancoPalavras bank(path);
        benchmark::DoNotOptimize(bank);
    } catch (const std::runtime_error&) {
    }
}

// Asks for every length up to the longest line, so that every table is
// built.
void useEveryLength(BancoPalavras& bank, std::size_t longest)
{
    for (std::size_t length = 0; length <= longest; ++length) {
        benchmark::DoNotOptimize(bank.verifyWord(std::string(length, 'a')));
        try {
            benchmark::DoNotOptimize(bank.getRandomWord(static_cast<int>(length)));
        } catch (const std::runtime_error&) {
        }
    }
}

// The program's heap while one word bank is alive, against the bound of
// twice the file plus 24 bytes a line: at the load's peak, and at the peak
// once every length has been asked for. One bank is built first so that
// one-time start-up costs are not counted.
void reportMemory(benchmark::State& state, const char* path)
{
    std::ifstream file(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::size_t lines = 0;
    std::size_t longest = 0;
    for (std::size_t start = 0; start < text.size(); ++lines) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        longest = std::max(longest, end - start);
        start = end + 1;
    }
    loadBank(path);
    const std::size_t before = AllocationCounter::liveBytes();
    AllocationCounter::resetPeak();
    std::unique_ptr<BancoPalavras> bank;
    try {
        bank = std::make_unique<BancoPalavras>(path);
    } catch (const std::runtime_error& refused) {
        state.SetLabel(refused.what());
    }
    state.counters["held_bytes"] = static_cast<double>(AllocationCounter::liveBytes() - before);
    state.counters["peak_bytes"] = static_cast<double>(AllocationCounter::peakBytes() - before);
    state.counters["peak_bound_bytes"] = static_cast<double>(2 * text.size() + 24 * lines);
    if (bank) {
        useEveryLength(*bank, longest);
        state.counters["peak_every_length_bytes"] = static_cast<double>(AllocationCounter::peakBytes() - before);
    }
}

// The least that any loading of the list does, written as C would: read the
// file into an uninitialised buffer, split it into lines and hash each line
// (FNV-1a) into arrays allocated once, keeping the hashes and the offsets.
// A line takes at least one byte, so size + 1 entries take any list; pages
// that no line reaches are never touched.
struct Floor {
    std::uint32_t* hashes;
    std::uint32_t* offsets;
    std::size_t lines;
};

Floor loadFloor(const char* path)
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
    Floor floor{static_cast<std::uint32_t*>(std::malloc((filled + 1) * sizeof(std::uint32_t))),
                static_cast<std::uint32_t*>(std::malloc((filled + 1) * sizeof(std::uint32_t))), 0};
    const char* const end = text + filled;
    for (const char* line = text; line < end;) {
        const void* found = std::memchr(line, '\n', static_cast<std::size_t>(end - line));
        const char* const line_end = found ? static_cast<const char*>(found) : end;
        std::uint32_t hash = 2166136261u;
        for (const char* p = line; p < line_end; ++p)
            hash = (hash ^ static_cast<unsigned char>(*p)) * 16777619u;
        floor.hashes[floor.lines] = hash;
        floor.offsets[floor.lines++] = static_cast<std::uint32_t>(line - text);
        line = line_end + 1;
    }
    std::free(text);
    return floor;
}

void freeFloor(const Floor& floor)
{
    std::free(floor.hashes);
    std::free(floor.offsets);
}

long minorFaults()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

double milliseconds(std::chrono::steady_clock::duration elapsed)
{
    return std::chrono::duration<double, std::milli>(elapsed).count();
}

double processorMilliseconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void loadFloorOfShippedList(benchmark::State& state)
{
    for (auto _ : state) {
        const Floor floor = loadFloor(benchList());
        benchmark::DoNotOptimize(floor.lines);
        freeFloor(floor);
    }
}
BENCHMARK(loadFloorOfShippedList)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void loadShippedList(benchmark::State& state)
{
    for (auto _ : state)
        loadBank(benchList());
    reportMemory(state, benchList());
}
BENCHMARK(loadShippedList)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The floor and the load one after the other in every iteration, so that
// both see the same machine; the counters are medians over the iterations:
// milliseconds and minor page faults of each, the load's ratio to the
// floor, and the load's processor time per wall-clock time. Run it on one
// core (taskset -c N) so that neither gains from another core.
void loadAgainstFloor(benchmark::State& state)
{
    const char* const path = benchList();
    std::vector<double> floor_ms, load_ms, ratios, processor_per_wall, floor_faults, load_faults;
    for (auto _ : state) {
        const long faults_start = minorFaults();
        const auto floor_start = std::chrono::steady_clock::now();
        const Floor floor = loadFloor(path);
        benchmark::DoNotOptimize(floor.lines);
        freeFloor(floor);
        const auto load_start = std::chrono::steady_clock::now();
        const long faults_between = minorFaults();
        const double processor_start = processorMilliseconds();
        loadBank(path);
        const double processor = processorMilliseconds() - processor_start;
        const auto load_end = std::chrono::steady_clock::now();
        floor_faults.push_back(static_cast<double>(faults_between - faults_start));
        load_faults.push_back(static_cast<double>(minorFaults() - faults_between));
        floor_ms.push_back(milliseconds(load_start - floor_start));
        load_ms.push_back(milliseconds(load_end - load_start));
        ratios.push_back(load_ms.back() / floor_ms.back());
        processor_per_wall.push_back(processor / load_ms.back());
    }
    state.counters["floor_ms"] = median(floor_ms);
    state.counters["load_ms"] = median(load_ms);
    state.counters["load_to_floor"] = median(ratios);
    state.counters["processor_per_wall"] = median(processor_per_wall);
    state.counters["floor_faults"] = median(floor_faults);
    state.counters["load_faults"] = median(load_faults);
}
BENCHMARK(loadAgainstFloor)->Unit(benchmark::kMillisecond)->Iterations(41);

void verifyAcceptedEntry(benchmark::State& state)
{
    const BancoPalavras bank(QUELVO_SHIPPED_WORD_LIST);
    const std::vector<std::string> entries = acceptedEntries();
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bank.verifyWord(entries[next]));
        next = next + 1 == entries.size() ? 0 : next + 1;
    }
}
BENCHMARK(verifyAcceptedEntry);

void verifyUnknownEntry(benchmark::State& state)
{
    const BancoPalavras bank(QUELVO_SHIPPED_WORD_LIST);
    std::vector<std::string> entries = acceptedEntries();
    for (std::string& entry : entries)
        entry[4] = 'q'; // hardly any Portuguese word ends in q
    std::size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(bank.verifyWord(entries[next]));
        next = next + 1 == entries.size() ? 0 : next + 1;
    }
}
BENCHMARK(verifyUnknownEntry);

// The same draw on the shipped list and on a list of three words: the cost
// must not grow with the list.
void getRandomWord(benchmark::State& state)
{
    const bool shipped = state.range(0) == 1;
    const std::string tiny = (std::filesystem::temp_directory_path() / "quelvo-bench-tiny").string();
    if (!shipped)
        std::ofstream(tiny, std::ios::binary) << "terra\nsol\nmesmo\n";
    BancoPalavras bank(shipped ? std::string(QUELVO_SHIPPED_WORD_LIST) : tiny);
    if (!shipped)
        std::remove(tiny.c_str());
    for (auto _ : state)
        benchmark::DoNotOptimize(bank.getRandomWord(5));
    state.SetLabel(shipped ? "shipped list" : "three-word list");
}
BENCHMARK(getRandomWord)->Arg(1)->Arg(0);

} // namespace

BENCHMARK_MAIN();
