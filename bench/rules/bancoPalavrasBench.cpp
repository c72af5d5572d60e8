#include <benchmark/benchmark.h>

#include <cstdio>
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

void loadShippedList(benchmark::State& state)
{
    for (auto _ : state) {
        BancoPalavras bank(QUELVO_SHIPPED_WORD_LIST);
        benchmark::DoNotOptimize(bank);
    }
    reportMemory(state);
}
// Wall-clock time: loading runs on several threads.
BENCHMARK(loadShippedList)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(15)->ReportAggregatesOnly(true);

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
