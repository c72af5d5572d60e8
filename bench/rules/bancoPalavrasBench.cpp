#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <malloc.h>

#include "allocationCounter.h"
#include "bancoPalavras.h"
#include "wordForms.h"

namespace {

// Folded forms of every five-character word of the shipped list: the entries
// that the game accepts.
std::vector<std::string> acceptedEntries()
{
    std::ifstream file(QUELVO_SHIPPED_WORD_LIST, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<std::string> entries;
    for (std::size_t start = 0; start < text.size();) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string list_form;
        std::string folded;
        if (WordForms::appendForms(std::string_view(text).substr(start, end - start), list_form,
                                   folded)
            == 5)
            entries.push_back(folded);
        start = end + 1;
    }
    return entries;
}

// Shares of the benchmark program's heap while one word bank is alive; one
// bank is built first so that one-time start-up costs are not counted.
void reportMemory(benchmark::State& state)
{
    { BancoPalavras warm_up(QUELVO_SHIPPED_WORD_LIST); }
    const std::size_t before = AllocationCounter::liveBytes();
    const std::size_t malloc_before = ::mallinfo2().uordblks;
    AllocationCounter::resetPeak();
    const auto bank = std::make_unique<BancoPalavras>(QUELVO_SHIPPED_WORD_LIST);
    state.counters["held_bytes"] = static_cast<double>(AllocationCounter::liveBytes() - before);
    state.counters["peak_bytes"] = static_cast<double>(AllocationCounter::peakBytes() - before);
    state.counters["malloc_held_bytes"] = static_cast<double>(::mallinfo2().uordblks - malloc_before);
}

// The least that any loading of the list does: read the file, split it into
// lines and hash each line (FNV-1a), keeping the hashes and the offsets.
struct Floor {
    std::vector<std::uint32_t> hashes;
    std::vector<std::uint32_t> offsets;
};

Floor loadFloor(const char* path)
{
    std::string text;
    {
        const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path, "rb"), &std::fclose);
        std::fseek(file.get(), 0, SEEK_END);
        text.resize(static_cast<std::size_t>(std::ftell(file.get())));
        std::rewind(file.get());
        text.resize(std::fread(text.data(), 1, text.size(), file.get()));
    }
    Floor floor;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    for (const char* line = begin; line < end;) {
        const void* found = std::memchr(line, '\n', static_cast<std::size_t>(end - line));
        const char* const line_end = found ? static_cast<const char*>(found) : end;
        std::uint32_t hash = 2166136261u;
        for (const char* p = line; p < line_end; ++p)
            hash = (hash ^ static_cast<unsigned char>(*p)) * 16777619u;
        floor.hashes.push_back(hash);
        floor.offsets.push_back(static_cast<std::uint32_t>(line - begin));
        line = line_end + 1;
    }
    return floor;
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
    for (auto _ : state)
        benchmark::DoNotOptimize(loadFloor(QUELVO_SHIPPED_WORD_LIST));
}
BENCHMARK(loadFloorOfShippedList)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void loadShippedList(benchmark::State& state)
{
    for (auto _ : state) {
        BancoPalavras bank(QUELVO_SHIPPED_WORD_LIST);
        benchmark::DoNotOptimize(bank);
    }
    reportMemory(state);
}
BENCHMARK(loadShippedList)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The floor and the load one after the other in every iteration, so that
// both see the same machine; the counters are medians over the iterations:
// milliseconds of each, the load's ratio to the floor, and the load's
// processor time per wall-clock time.
void loadAgainstFloor(benchmark::State& state)
{
    std::vector<double> floor_ms;
    std::vector<double> load_ms;
    std::vector<double> ratios;
    std::vector<double> processor_per_wall;
    for (auto _ : state) {
        const auto floor_start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(loadFloor(QUELVO_SHIPPED_WORD_LIST));
        const auto load_start = std::chrono::steady_clock::now();
        const double processor_start = processorMilliseconds();
        {
            BancoPalavras bank(QUELVO_SHIPPED_WORD_LIST);
            benchmark::DoNotOptimize(bank);
        }
        const double processor = processorMilliseconds() - processor_start;
        const auto load_end = std::chrono::steady_clock::now();
        floor_ms.push_back(milliseconds(load_start - floor_start));
        load_ms.push_back(milliseconds(load_end - load_start));
        ratios.push_back(load_ms.back() / floor_ms.back());
        processor_per_wall.push_back(processor / load_ms.back());
    }
    state.counters["floor_ms"] = median(floor_ms);
    state.counters["load_ms"] = median(load_ms);
    state.counters["load_to_floor"] = median(ratios);
    state.counters["processor_per_wall"] = median(processor_per_wall);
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
