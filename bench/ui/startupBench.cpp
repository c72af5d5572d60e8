// Time from process start to the first painted frame: the game's window
// against the floor, a 700 x 500 Qt Widgets window with one label of text
// in "Fira Code" (any window with text pays for the font set-up), and a
// plain window without text. Each run spawns the probe and subtracts the
// spawn time from the clock value that the probe prints. At the end the
// ratio of the medians to the floor's is printed.

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <vector>

extern char** environ;

namespace {

long long monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

// Runs the probe once; returns seconds from spawn to its first frame, or a
// negative value when it failed.
double firstFrameSeconds(const char* probe)
{
    int out[2];
    if (pipe(out) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char* argv[] = {const_cast<char*>(probe), nullptr};

    pid_t child = 0;
    const long long started = monotonicNanoseconds();
    const int spawned = posix_spawn(&child, probe, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return -1;
    }
    std::string text;
    char buffer[64];
    for (ssize_t got; (got = read(out[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<std::size_t>(got));
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty())
        return -1;
    return static_cast<double>(std::stoll(text) - started) / 1e9;
}

void firstFrame(benchmark::State& state, const char* probe)
{
    for (auto _ : state) {
        const double seconds = firstFrameSeconds(probe);
        if (seconds < 0) {
            state.SkipWithError("the probe did not paint a frame");
            break;
        }
        state.SetIterationTime(seconds);
    }
}

constexpr int repetitions = 21;
const std::string floor_name = "text_floor";

// "firstFrame/text_floor" names the probe text_floor.
std::string probeName(const std::string& function_name)
{
    return function_name.substr(function_name.rfind('/') + 1);
}

// The console report, followed by each median as a ratio to the floor's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[probeName(run.run_name.function_name)] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n");
        const auto floor = medians.find(floor_name);
        if (floor == medians.end() || floor->second <= 0)
            return;
        for (const auto& [name, median] : medians)
            std::printf("median %-15s %6.1f ms  %.2f x the text floor\n", name.c_str(), median,
                        median / floor->second);
    }

private:
    std::map<std::string, double> medians;
};

} // namespace

BENCHMARK_CAPTURE(firstFrame, text_floor, QUELVO_TEXT_PROBE)
    ->UseManualTime()->Iterations(1)->Repetitions(repetitions)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(firstFrame, minimal_window, QUELVO_MINIMAL_PROBE)
    ->UseManualTime()->Iterations(1)->Repetitions(repetitions)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(firstFrame, quelvo_menu, QUELVO_WINDOW_PROBE)
    ->UseManualTime()->Iterations(1)->Repetitions(repetitions)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Headless unless a display is given; the game reads its images from
    // the resource tree in the working directory.
    if (!std::getenv("DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    if (chdir(QUELVO_SOURCE_RESOURCES) != 0)
        return 1;
    // Both programs are measured in turns, so that a busy moment of the
    // machine weighs on both alike.
    std::vector<char*> arguments(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    arguments.insert(arguments.begin() + 1, interleave.data());
    int count = static_cast<int>(arguments.size());
    benchmark::Initialize(&count, arguments.data());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
