// The resource base of both kinds of build, seen from outside: two probe
// programs (pathProbe.cpp built with and without the installed-data setting)
// are copied, moved and linked around a scratch directory and run with
// working directories of the test's choosing.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

const fs::path packaged_probe = QUELVO_PACKAGED_PROBE;
const fs::path development_probe = QUELVO_DEVELOPMENT_PROBE;

// The relative paths that the program itself asks for, an accented file name
// (normalisation form C) and the word list with its leading "./" among them.
const std::vector<std::string> resource_names = {
    "images/title.png",
    "./brazilian",
    "images/wrong-tile/wrong-tile-ã.png",
};

struct ProbeRun {
    int exit_code = -1;
    std::vector<std::string> lines;
};

// Starts `program` in `cwd` with `args` and collects its output lines.
ProbeRun runIn(const fs::path& program, const fs::path& cwd, const std::vector<std::string>& args)
{
    int pipe_ends[2];
    if (pipe(pipe_ends) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());

    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_ends[1]);

    std::string output;
    char buffer[4096];
    for (ssize_t n; (n = read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
        output.append(buffer, static_cast<size_t>(n));
    close(pipe_ends[0]);

    ProbeRun run;
    if (spawned != 0)
        return run;
    int status = 0;
    waitpid(pid, &status, 0);
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream stream(output);
    for (std::string line; std::getline(stream, line);)
        run.lines.push_back(line);
    return run;
}

std::vector<std::string> expectedUnder(const fs::path& base)
{
    std::vector<std::string> expected;
    for (const std::string& name : resource_names)
        expected.push_back((base / name).string());
    return expected;
}

// A fresh scratch directory, by its canonical path: the kernel reports the
// executable's path with every symlink resolved.
class ResolverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "quelvo-paths-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        scratch = fs::canonical(pattern);
        elsewhere = scratch / "somewhere else";
        fs::create_directories(elsewhere);
    }
    void TearDown() override { fs::remove_all(scratch); }

    // Copies the packaged probe to <prefix>/bin/quelvo, as an install would.
    fs::path installUnder(const fs::path& prefix)
    {
        fs::create_directories(prefix / "bin");
        fs::copy_file(packaged_probe, prefix / "bin/quelvo");
        return prefix / "bin/quelvo";
    }

    fs::path scratch;
    fs::path elsewhere;
};

TEST_F(ResolverTest, PackagedBuildReadsShareQuelvoBesideItsBinDirectory)
{
    for (const char* prefix : {"usr", "opt/Jogos Instalados/quelvo ç"}) {
        SCOPED_TRACE(prefix);
        const fs::path program = installUnder(scratch / prefix);
        const ProbeRun run = runIn(program, elsewhere, resource_names);
        EXPECT_EQ(run.exit_code, 0);
        EXPECT_EQ(run.lines, expectedUnder(scratch / prefix / "share/quelvo"));
    }
}

TEST_F(ResolverTest, PackagedBuildFollowsAMovedInstallTree)
{
    const fs::path program = installUnder(scratch / "first");
    ASSERT_EQ(runIn(program, elsewhere, resource_names).lines, expectedUnder(scratch / "first/share/quelvo"));

    fs::rename(scratch / "first", scratch / "second");
    const ProbeRun run = runIn(scratch / "second/bin/quelvo", elsewhere, resource_names);
    EXPECT_EQ(run.lines, expectedUnder(scratch / "second/share/quelvo"));
}

TEST_F(ResolverTest, PackagedBuildStartedThroughASymlinkReadsTheRealInstallTree)
{
    const fs::path program = installUnder(scratch / "usr");
    fs::create_directories(scratch / "games");
    fs::create_symlink(program, scratch / "games/quelvo");

    const ProbeRun run = runIn(scratch / "games/quelvo", elsewhere, resource_names);
    EXPECT_EQ(run.lines, expectedUnder(scratch / "usr/share/quelvo"));
}

TEST_F(ResolverTest, DevelopmentBuildReadsTheWorkingDirectory)
{
    fs::create_directories(scratch / "recursos ç");
    const struct {
        fs::path cwd;
        std::vector<std::string> expected;
    } cases[] = {
        {elsewhere, expectedUnder(elsewhere)},
        {scratch / "recursos ç", expectedUnder(scratch / "recursos ç")},
        // The root already ends in a separator; none is added.
        {"/", {"/images/title.png", "/./brazilian", "/images/wrong-tile/wrong-tile-ã.png"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cwd);
        const ProbeRun run = runIn(development_probe, c.cwd, resource_names);
        EXPECT_EQ(run.exit_code, 0);
        EXPECT_EQ(run.lines, c.expected);
    }
}

TEST_F(ResolverTest, DevelopmentBuildLooksUpTheWorkingDirectoryAtEveryCall)
{
    const ProbeRun run = runIn(development_probe, elsewhere,
        {"images/title.png", "@" + scratch.string(), "images/title.png"});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.lines, (std::vector<std::string>{
        (elsewhere / "images/title.png").string(), (scratch / "images/title.png").string()}));
}

} // namespace
