// The real program on every broken resource of the shared table ends the
// same way: one line on standard error that names the file and says what is
// wrong, exit status 1, and no crash. Image and display failures stop it at
// start-up; word-list failures come when the game screen opens, so those runs
// have a scripted player reach it.
#include "brokenResources.h"
#include "resourceTree.h"
#include "unprivilegedUser.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <stdexcept>
#include <string>

namespace {

// Guards against a run that hangs; a healthy run ends in well under a second.
constexpr int hang_limit_ms = 60'000;

std::string caseName(const ::testing::TestParamInfo<BrokenResource>& broken)
{
    return broken.param.name;
}

// What a crash leaves on standard error, from the C++ runtime, the C library
// and the sanitizers.
const QStringList crash_marks = {"Aborted", "terminate called", "core dumped", "Segmentation fault",
                                 "AddressSanitizer", "LeakSanitizer", "runtime error:"};

struct Outcome {
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QString errors;
};

QProcessEnvironment environmentFor(BrokenResource::Display display)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        environment.remove(name);
    if (display == BrokenResource::Display::offscreen || display == BrokenResource::Display::offscreen_at_ratio_two) {
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        if (display == BrokenResource::Display::offscreen_at_ratio_two)
            environment.insert("QT_SCALE_FACTOR", "2");
        return environment;
    }
    // The runtime folder of a Wayland session holds its socket, which the
    // program would report instead of the missing or silent X display.
    environment.remove("XDG_RUNTIME_DIR");
    if (display == BrokenResource::Display::unanswering)
        environment.insert("DISPLAY", unansweredDisplay());
    return environment;
}

// A copy of a file in the tree, where the unprivileged user can read it.
QString copiedInto(const ResourceTree& tree, const QString& file)
{
    const QString copy = tree.pathOf(QFileInfo(file).fileName());
    if (!QFile::copy(file, copy))
        throw std::runtime_error("cannot copy " + file.toStdString() + " into the resource tree");
    return copy;
}

// The sanitizers' options, with the suppression files that they name
// copied into the tree.
QProcessEnvironment withOwnSuppressions(QProcessEnvironment environment, const ResourceTree& tree)
{
    for (const QString& name : environment.keys()) {
        if (!name.endsWith(QLatin1String("SAN_OPTIONS")))
            continue;
        QStringList fields = environment.value(name).split(QLatin1Char(':'));
        for (QString& field : fields)
            if (field.startsWith(QLatin1String("suppressions=")))
                field = QStringLiteral("suppressions=") + copiedInto(tree, field.section(QLatin1Char('='), 1));
        environment.insert(name, fields.join(QLatin1Char(':')));
    }
    return environment;
}

// Root reads a file of any mode: where a case needs the modes to hold, the
// program runs as an unprivileged user, from a copy in the tree that it is
// given, since it may not enter the build tree.
Outcome runIn(const ResourceTree& tree, BrokenResource::Stage stage, BrokenResource::Display display,
              bool modes_must_hold = false)
{
    QString program = stage == BrokenResource::Stage::start_up ? QStringLiteral(QUELVO_EXECUTABLE)
                                                               : QStringLiteral(QUELVO_SCRIPTED_PLAYER);
    QProcessEnvironment environment = environmentFor(display);
    QProcess process;
    const UnprivilegedUser& user = UnprivilegedUser::ofThisRun();
    if (modes_must_hold && user.isSwitched()) {
        program = copiedInto(tree, program);
        environment = withOwnSuppressions(environment, tree);
        user.handOver(tree.path().toStdString());
        process.setChildProcessModifier([&user] { user.becomeInChild(); });
    }
    process.setWorkingDirectory(tree.path());
    process.setProcessEnvironment(environment);
    process.start(program, QStringList());
    Outcome run;
    if (!process.waitForFinished(hang_limit_ms)) {
        process.kill();
        process.waitForFinished();
        run.errors = QStringLiteral("did not end within %1 ms").arg(hang_limit_ms);
        return run;
    }
    run.status = process.exitStatus();
    run.code = process.exitCode();
    run.errors = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

bool crashed(const Outcome& run)
{
    for (const QString& mark : crash_marks)
        if (run.errors.contains(mark))
            return true;
    return false;
}

class BrokenResourceRun : public ::testing::TestWithParam<BrokenResource> {};

TEST_P(BrokenResourceRun, EndsWithOneLineNamingTheFileAndStatusOne)
{
    const BrokenResource& broken = GetParam();
    const ResourceTree tree(broken.word_list, broken.images);
    broken.breakIt(tree);

    const Outcome run = runIn(tree, broken.stage, broken.display, broken.needs_non_root);

    EXPECT_EQ(run.status, QProcess::NormalExit) << run.errors.toStdString();
    EXPECT_EQ(run.code, 1) << run.errors.toStdString();
    QStringList own_lines;
    for (const QString& line : run.errors.split('\n'))
        if (line.startsWith("quelvo: "))
            own_lines << line;
    ASSERT_EQ(own_lines.size(), 1) << run.errors.toStdString();
    if (!broken.named_file.isEmpty()) {
        const QString full_path = QDir(tree.path()).canonicalPath() + QLatin1Char('/') + broken.named_file;
        EXPECT_TRUE(own_lines[0].contains(full_path))
            << "the message does not name " << full_path.toStdString() << ": " << own_lines[0].toStdString();
    }
    EXPECT_TRUE(own_lines[0].contains(broken.reason)) << own_lines[0].toStdString();
    EXPECT_FALSE(crashed(run)) << run.errors.toStdString();
    EXPECT_FALSE(QFile::exists(tree.pathOf("core"))) << "a core file was written";
}

INSTANTIATE_TEST_SUITE_P(Table, BrokenResourceRun, ::testing::ValuesIn(brokenResources()), caseName);

// Files as hostile that are sound: the game opens as on intact resources,
// and the program says nothing.
class HostileButSoundRun : public ::testing::TestWithParam<BrokenResource> {};

TEST_P(HostileButSoundRun, ReachesTheGameAndEndsWithStatusZero)
{
    const BrokenResource& sound = GetParam();
    const ResourceTree tree(sound.word_list, sound.images);
    sound.breakIt(tree);

    const Outcome run = runIn(tree, sound.stage, sound.display);

    EXPECT_EQ(run.status, QProcess::NormalExit) << run.errors.toStdString();
    EXPECT_EQ(run.code, 0) << run.errors.toStdString();
    EXPECT_FALSE(run.errors.contains("quelvo: ")) << run.errors.toStdString();
    EXPECT_FALSE(crashed(run)) << run.errors.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Table, HostileButSoundRun, ::testing::ValuesIn(hostileButSoundResources()), caseName);

// The same scripted run on intact resources reaches the game and ends with 0,
// so status 1 above comes from the broken file and not from the harness.
TEST(BrokenResourceHarness, IntactResourcesReachTheGame)
{
    const ResourceTree tree(QByteArray("terra\nletra\nnação\n"), ResourceTree::Images::linked);
    const Outcome run = runIn(tree, BrokenResource::Stage::game_opens, BrokenResource::Display::offscreen);
    EXPECT_EQ(run.status, QProcess::NormalExit);
    EXPECT_EQ(run.code, 0) << run.errors.toStdString();
}

} // namespace
