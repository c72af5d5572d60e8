// Start-up and Play measured from outside the process, as a player meets
// them: every run a fresh process, the X server (an Xvfb of the bench's own)
// on a core of its own, keys sent through XTEST, and the time taken at the
// first DAMAGE event of the window, which the server sends once the client
// has painted its frame and handed it over.
//
//   start-up: from fork to the first damage of the window; the floor is a
//     700 x 500 window with one label in "Fira Code".
//   Play: the names typed, then from the Return that XTEST sends to the
//     first damage after the window has grown to 700 x 850; the floor grows
//     the same way on Return after reading, splitting and hashing the word
//     list as C would.
//
// Each round runs every program once, in a shuffled order, so that a busy
// moment of the machine weighs on all alike; the bench prints medians, and
// the median of the ratios of each round. Resident memory is read from
// /proc at the menu and after Play.
//
// Usage: quelvo_outside_bench [--rounds=N] [--program-cores=LIST]
//        [--server-core=N] [--only=startup|play] [--game=NAME=PATH]...
// LIST is as taskset takes it ("13" or "12-13"). Run from anywhere: the
// programs run in the source tree's resources/. Each --game adds a build of
// the game to the rounds (a copy of an earlier build, say), so that builds
// are compared in the same rounds; without it, the game built beside the
// bench.

#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int game_height = 850;
// How long a program may take to show its window or answer a key before
// the round fails.
constexpr auto patience = std::chrono::seconds(20);
// Left for the typed names to be drawn, and for the cursor's first blink,
// before Return is sent; the measure starts at Return.
constexpr auto settle = std::chrono::milliseconds(400);

struct Options {
    int rounds = 21;
    std::string program_cores = "13";
    int server_core = 14;
    std::string only;
    std::vector<std::pair<std::string, std::string>> games; // name, path
};

cpu_set_t coresOf(const std::string& list)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    std::size_t at = 0;
    while (at < list.size()) {
        const std::size_t comma = std::min(list.find(',', at), list.size());
        const std::string part = list.substr(at, comma - at);
        const std::size_t dash = part.find('-');
        const int first = std::stoi(part.substr(0, dash));
        const int last = dash == std::string::npos ? first : std::stoi(part.substr(dash + 1));
        for (int core = first; core <= last; ++core)
            CPU_SET(core, &set);
        at = comma + 1;
    }
    return set;
}

// Forks and runs `argv` on `cores`, in `directory`, with `environment` added.
pid_t spawn(const std::vector<std::string>& argv, const cpu_set_t& cores, const char* directory,
            const std::map<std::string, std::string>& environment, int stdout_to = -1)
{
    const pid_t child = fork();
    if (child != 0)
        return child;
    sched_setaffinity(0, sizeof cores, &cores);
    if (directory && chdir(directory) != 0)
        _exit(126);
    for (const auto& [name, value] : environment)
        setenv(name.c_str(), value.c_str(), 1);
    if (stdout_to >= 0)
        dup2(stdout_to, STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDERR_FILENO);
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
}

void endChild(pid_t child)
{
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
}

double milliseconds(Clock::duration elapsed)
{
    return std::chrono::duration<double, std::milli>(elapsed).count();
}

double residentMegabytes(pid_t process)
{
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return -1;
}

// The bench's own X server, on its own core, ended with the bench.
class Server {
public:
    explicit Server(int core)
    {
        int ready[2];
        if (pipe(ready) != 0)
            throw std::runtime_error("pipe");
        cpu_set_t cores;
        CPU_ZERO(&cores);
        CPU_SET(core, &cores);
        const pid_t child = fork();
        if (child == 0) {
            sched_setaffinity(0, sizeof cores, &cores);
            close(ready[0]);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, STDERR_FILENO);
            const std::string fd = std::to_string(ready[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        pid = child;
        close(ready[1]);
        std::string number;
        char c = 0;
        while (read(ready[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(ready[0]);
        if (number.empty())
            throw std::runtime_error("Xvfb did not start");
        display = ":" + number;
    }
    ~Server() { endChild(pid); }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    std::string display;

private:
    pid_t pid = -1;
};

// The bench's connection: sees every window that a client creates at the
// top, its damage, its size, and sends keys.
class Watcher {
public:
    explicit Watcher(const std::string& display)
    {
        connection = xcb_connect(display.c_str(), nullptr);
        if (xcb_connection_has_error(connection))
            throw std::runtime_error("cannot connect to " + display);
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection, root, XCB_CW_EVENT_MASK, &mask);
        damage_event = xcb_get_extension_data(connection, &xcb_damage_id)->first_event + XCB_DAMAGE_NOTIFY;
        free(xcb_damage_query_version_reply(connection, xcb_damage_query_version(connection, 1, 1), nullptr));
        readKeyboard();
        xcb_flush(connection);
    }
    ~Watcher() { xcb_disconnect(connection); }
    Watcher(const Watcher&) = delete;
    Watcher& operator=(const Watcher&) = delete;

    // Forgets the windows of the last program.
    void reset()
    {
        for (const auto& [window, damage] : damages)
            xcb_damage_destroy(connection, damage);
        damages.clear();
        mapped = XCB_NONE;
        height = 0;
        damaged = false;
        drain();
    }

    // Waits for the next damage of a mapped window (after it has grown to
    // `grown_height`, when given); the time it came, or nullopt.
    std::optional<Clock::time_point> firstDamage(int grown_height = 0)
    {
        const auto deadline = Clock::now() + patience;
        damaged = false;
        while (Clock::now() < deadline) {
            xcb_generic_event_t* event = waitEvent(deadline);
            if (!event)
                break;
            const Clock::time_point at = Clock::now();
            handle(event);
            free(event);
            if (damaged && mapped != XCB_NONE && (grown_height == 0 || height == grown_height))
                return at;
            damaged = false;
        }
        return std::nullopt;
    }

    // Takes every event that comes for `duration`.
    void drainFor(Clock::duration duration)
    {
        const auto until = Clock::now() + duration;
        while (xcb_generic_event_t* event = waitEvent(until)) {
            handle(event);
            free(event);
        }
    }

    void type(const std::string& keys)
    {
        for (char key : keys)
            press(key == '\t' ? 0xff09 : key == '\r' ? 0xff0d : static_cast<uint32_t>(key));
    }

    xcb_window_t window() const { return mapped; }

private:
    void press(uint32_t keysym)
    {
        const auto found = keycodes.find(keysym);
        if (found == keycodes.end())
            throw std::runtime_error("no key for keysym " + std::to_string(keysym));
        xcb_test_fake_input(connection, XCB_KEY_PRESS, found->second, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_test_fake_input(connection, XCB_KEY_RELEASE, found->second, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }

    void readKeyboard()
    {
        const xcb_setup_t* setup = xcb_get_setup(connection);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
            connection, xcb_get_keyboard_mapping(connection, setup->min_keycode, static_cast<uint8_t>(count)), nullptr);
        const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
        for (int code = 0; code < count; ++code) {
            const xcb_keysym_t first = keysyms[code * mapping->keysyms_per_keycode];
            if (first != 0 && !keycodes.count(first))
                keycodes[first] = static_cast<xcb_keycode_t>(setup->min_keycode + code);
        }
        free(mapping);
    }

    xcb_generic_event_t* waitEvent(Clock::time_point deadline)
    {
        const int descriptor = xcb_get_file_descriptor(connection);
        for (;;) {
            if (xcb_generic_event_t* event = xcb_poll_for_event(connection))
                return event;
            const auto left = deadline - Clock::now();
            if (left <= Clock::duration::zero())
                return nullptr;
            fd_set readable;
            FD_ZERO(&readable);
            FD_SET(descriptor, &readable);
            const auto micro = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
            timeval wait{static_cast<time_t>(micro / 1000000), static_cast<suseconds_t>(micro % 1000000)};
            select(descriptor + 1, &readable, nullptr, nullptr, &wait);
        }
    }

    void drain()
    {
        xcb_flush(connection);
        free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection))
            free(event);
    }

    void handle(const xcb_generic_event_t* event)
    {
        const uint8_t type = event->response_type & 0x7f;
        if (type == XCB_CREATE_NOTIFY) {
            const auto* created = reinterpret_cast<const xcb_create_notify_event_t*>(event);
            if (!created->override_redirect) {
                const xcb_damage_damage_t damage = xcb_generate_id(connection);
                xcb_damage_create(connection, damage, created->window, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
                damages[created->window] = damage;
                xcb_flush(connection);
            }
        } else if (type == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
            if (damages.count(map->window)) {
                mapped = map->window;
                // What a window manager does for a new window: the menu's
                // Return is a window shortcut, alive only in the active one.
                xcb_set_input_focus(connection, XCB_INPUT_FOCUS_POINTER_ROOT, mapped, XCB_CURRENT_TIME);
                xcb_flush(connection);
            }
        } else if (type == XCB_CONFIGURE_NOTIFY) {
            const auto* configure = reinterpret_cast<const xcb_configure_notify_event_t*>(event);
            if (configure->window == mapped)
                height = configure->height;
        } else if (type == damage_event) {
            const auto* notify = reinterpret_cast<const xcb_damage_notify_event_t*>(event);
            if (notify->drawable == mapped && notify->area.width > 0 && notify->area.height > 0)
                damaged = true;
        }
    }

    xcb_connection_t* connection = nullptr;
    xcb_window_t root = XCB_NONE;
    uint8_t damage_event = 0;
    std::map<xcb_keysym_t, xcb_keycode_t> keycodes;
    std::map<xcb_window_t, xcb_damage_damage_t> damages;
    xcb_window_t mapped = XCB_NONE;
    int height = 0;
    bool damaged = false;
};

struct Program {
    std::string name;
    std::string path;
    std::vector<std::string> arguments;
};

struct Sample {
    double startup_ms = -1;
    double play_ms = -1;
    double menu_rss_mb = -1;
    double game_rss_mb = -1;
};

class Bench {
public:
    Bench(const Options& chosen, Watcher& x, const std::string& display)
        : options(chosen)
        , watcher(x)
        , cores(coresOf(chosen.program_cores))
    {
        environment = {{"DISPLAY", display},
                       {"QT_QPA_PLATFORM", "xcb"},
                       {"QT_ACCESSIBILITY", "0"},
                       {"XDG_RUNTIME_DIR", "/tmp/runtime-root"}};
        unsetenv("WAYLAND_DISPLAY");
    }

    std::optional<Sample> startup(const Program& program) { return run(program, false); }
    std::optional<Sample> play(const Program& program) { return run(program, true); }

private:
    std::optional<Sample> run(const Program& program, bool then_play)
    {
        watcher.reset();
        std::vector<std::string> argv{program.path};
        argv.insert(argv.end(), program.arguments.begin(), program.arguments.end());
        const Clock::time_point started = Clock::now();
        const pid_t child = spawn(argv, cores, QUELVO_SOURCE_RESOURCES, environment);
        Sample sample;
        const std::optional<Clock::time_point> first = watcher.firstDamage();
        if (first) {
            sample.startup_ms = milliseconds(*first - started);
            if (then_play)
                playIn(child, sample);
        }
        endChild(child);
        if (!first || (then_play && sample.play_ms < 0))
            return std::nullopt;
        return sample;
    }

    void playIn(pid_t child, Sample& sample)
    {
        watcher.drainFor(settle);
        sample.menu_rss_mb = residentMegabytes(child);
        watcher.type("\tana\tbia");
        watcher.drainFor(settle);
        const Clock::time_point pressed = Clock::now();
        watcher.type("\r");
        const std::optional<Clock::time_point> frame = watcher.firstDamage(game_height);
        if (!frame)
            return;
        sample.play_ms = milliseconds(*frame - pressed);
        watcher.drainFor(settle);
        sample.game_rss_mb = residentMegabytes(child);
    }

    const Options& options;
    Watcher& watcher;
    cpu_set_t cores;
    std::map<std::string, std::string> environment;
};

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Runs every program of `programs` once a round, shuffled, and prints the
// medians; the first program is the floor of the others.
void measure(const char* title, const std::vector<Program>& programs, const Options& options,
             const std::function<std::optional<Sample>(const Program&)>& once, double Sample::*figure)
{
    std::map<std::string, std::vector<Sample>> samples;
    std::map<std::string, std::vector<double>> ratios;
    std::mt19937 shuffle(27);
    std::vector<std::size_t> order(programs.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    for (int round = 0; round < options.rounds; ++round) {
        std::shuffle(order.begin(), order.end(), shuffle);
        std::map<std::string, Sample> this_round;
        for (std::size_t i : order) {
            const std::optional<Sample> sample = once(programs[i]);
            if (!sample) {
                std::fprintf(stderr, "%s: %s failed in round %d\n", title, programs[i].name.c_str(), round + 1);
                continue;
            }
            this_round[programs[i].name] = *sample;
            samples[programs[i].name].push_back(*sample);
        }
        const auto floor = this_round.find(programs.front().name);
        if (floor == this_round.end())
            continue;
        for (const auto& [name, sample] : this_round)
            ratios[name].push_back(sample.*figure / floor->second.*figure);
    }
    std::printf("%s, program on cores %s, X server on core %d, %d rounds:\n", title, options.program_cores.c_str(),
                options.server_core, options.rounds);
    for (const Program& program : programs) {
        std::vector<double> values, menu, game;
        for (const Sample& sample : samples[program.name]) {
            values.push_back(sample.*figure);
            menu.push_back(sample.menu_rss_mb);
            game.push_back(sample.game_rss_mb);
        }
        std::printf("  %-18s median %7.2f ms  %5.2f x the floor (median of %zu rounds' ratios)", program.name.c_str(),
                    median(values), median(ratios[program.name]), ratios[program.name].size());
        if (figure == &Sample::play_ms)
            std::printf("  RSS %.1f MB at the menu, %.1f MB after Play", median(menu), median(game));
        std::printf("\n");
    }
    std::fflush(stdout);
}

Options parse(int argc, char** argv)
{
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto value = [&](const char* prefix) -> std::optional<std::string> {
            const std::string start = prefix;
            if (arg.rfind(start, 0) == 0)
                return arg.substr(start.size());
            return std::nullopt;
        };
        if (auto rounds = value("--rounds="))
            options.rounds = std::stoi(*rounds);
        else if (auto cores = value("--program-cores="))
            options.program_cores = *cores;
        else if (auto core = value("--server-core="))
            options.server_core = std::stoi(*core);
        else if (auto only = value("--only="))
            options.only = *only;
        else if (auto game = value("--game="); game && game->find('=') != std::string::npos)
            // Made absolute here: the programs run in resources/, where a
            // path relative to the build folder names nothing.
            options.games.emplace_back(game->substr(0, game->find('=')),
                                       std::filesystem::absolute(game->substr(game->find('=') + 1)).string());
        else
            throw std::runtime_error("unknown argument " + arg);
    }
    return options;
}

} // namespace

int main(int argc, char** argv)
{
    try {
        const Options options = parse(argc, argv);
        signal(SIGPIPE, SIG_IGN);
        Server server(options.server_core);
        Watcher watcher(server.display);
        Bench bench(options, watcher, server.display);
        std::vector<Program> games;
        for (const auto& [name, path] : options.games)
            games.push_back({name, path, {}});
        if (games.empty())
            games.push_back({"quelvo", QUELVO_GAME, {}});
        const auto withFloor = [&](Program floor) {
            std::vector<Program> all{std::move(floor)};
            all.insert(all.end(), games.begin(), games.end());
            return all;
        };
        if (options.only.empty() || options.only == "startup")
            measure(
                "Start-up to the first damage", withFloor({"label_window", QUELVO_TEXT_PROBE, {"--stay"}}), options,
                [&](const Program& program) { return bench.startup(program); }, &Sample::startup_ms);
        if (options.only.empty() || options.only == "play")
            measure(
                "Play: Return to the first damage at 700 x 850",
                withFloor({"fair_floor", QUELVO_PLAY_FLOOR, {QUELVO_SOURCE_RESOURCES "/brazilian"}}), options,
                [&](const Program& program) { return bench.play(program); }, &Sample::play_ms);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quelvo_outside_bench: %s\n", error.what());
        return 1;
    }
    return 0;
}
