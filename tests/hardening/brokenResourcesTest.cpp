// Every way a resource can be broken ends the same way: a message on
// standard error that names the file, exit status 1, and no crash. Image
// failures stop the real program at start-up; word-list failures come when
// the game screen opens, so those runs have a scripted player reach it.
#include "resourceTree.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Guards against a run that hangs; a healthy run ends in well under a second.
constexpr int hang_limit_ms = 60'000;

const QByteArray good_list = QByteArray("terra\nletra\nnação\n");

enum class Driver {
    program,          // the real program, ending at start-up
    scripted_player,  // the window with names typed and Return pressed
};

struct BrokenCase {
    const char* name;
    Driver driver;
    QByteArray word_list; // null: no word list file is written
    std::function<void(const ResourceTree&)> breakIt;
    QString named_file;     // relative path that the message must name
    QString reason;         // a part of the message that says what is wrong
    bool needs_non_root = false;
};

void PrintTo(const BrokenCase& broken, std::ostream* out)
{
    *out << broken.name;
}

std::string caseName(const ::testing::TestParamInfo<BrokenCase>& broken)
{
    return broken.param.name;
}

void replaceFile(const ResourceTree& tree, const QString& relative_path, const QByteArray& bytes)
{
    QFile::remove(tree.pathOf(relative_path));
    tree.writeFile(relative_path, bytes);
}

// A real PNG, larger than any image of the game may be; the header says so
// before a pixel is decoded.
void writeOversizedPng(const ResourceTree& tree, const QString& relative_path)
{
    QImage huge(3000, 3000, QImage::Format_Mono);
    huge.fill(0);
    QFile::remove(tree.pathOf(relative_path));
    ASSERT_TRUE(huge.save(tree.pathOf(relative_path), "PNG"));
}

void truncateToHalf(const ResourceTree& tree, const QString& relative_path)
{
    QFile image(tree.pathOf(relative_path));
    ASSERT_TRUE(image.open(QIODevice::ReadOnly));
    const QByteArray half = image.readAll().left(static_cast<int>(image.size() / 2));
    image.close();
    replaceFile(tree, relative_path, half);
}

// Hostile lists, built when their case runs. Each once held the game for
// seconds to minutes, or exhausted memory.

// One line of 524,288 "ā", a megabyte with no line end, after two words.
void writeLongLine(const ResourceTree& tree)
{
    QByteArray list("terra\nletra\n");
    list.reserve(list.size() + (1 << 20));
    for (int i = 0; i < (1 << 19); ++i)
        list += "\xC4\x81";
    tree.writeFile("brazilian", list);
}

// 20,000 lines of 16 printable bytes that all share one value under the
// unseeded hash the word bank once used (eight bytes at a time: xor with the
// hash, multiply, fold the high half down): the second eight bytes of each
// line cancel what the first eight made. With the first four bytes fixed the
// product's low half is fixed too, so the cancelling bytes need only repeat
// one half, which about one try in 200 gives in printable bytes. No byte
// changes when folded, and none is a space. None is a five-letter word.
void writeLinesCollidingUnderAFixedHash(const ResourceTree& tree)
{
    constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15;
    constexpr std::uint64_t start = 16 * multiplier; // for sixteen bytes
    const auto mix = [](std::uint64_t hash, std::uint64_t chunk) {
        hash = (hash ^ chunk) * multiplier;
        return hash ^ (hash >> 32);
    };
    std::string alphabet;
    for (char byte = '!'; byte <= '~'; ++byte)
        if (byte < 'A' || byte > 'Z')
            alphabet += byte;
    const auto printable = [&](std::uint64_t bytes) {
        for (int i = 0; i < 8; ++i, bytes >>= 8)
            if (alphabet.find(static_cast<char>(bytes & 0xFF)) == std::string::npos)
                return false;
        return true;
    };
    const std::uint64_t fixed_half = 0x6C657571; // "quel"
    const std::uint64_t low_product = ((start ^ fixed_half) * multiplier) & 0xFFFFFFFF;
    const std::uint64_t target = 0x2D2D2D2DULL << 32 | (0x2D2D2D2D ^ low_product);

    QByteArray list;
    int lines = 0;
    for (std::size_t n = 0; lines < 20000; ++n) {
        std::uint64_t first = fixed_half;
        for (std::size_t digits = n, i = 4; i < 8; ++i, digits /= alphabet.size())
            first |= std::uint64_t{static_cast<unsigned char>(alphabet[digits % alphabet.size()])} << (8 * i);
        const std::uint64_t second = target ^ mix(start, first);
        if (!printable(second))
            continue;
        char line[17];
        std::memcpy(line, &first, sizeof first);
        std::memcpy(line + 8, &second, sizeof second);
        line[16] = '\n';
        list.append(line, sizeof line);
        ++lines;
    }
    tree.writeFile("brazilian", list);
}

// 256 MiB of line feeds, written a mebibyte at a time.
void writeEmptyLines(const ResourceTree& tree)
{
    QFile list(tree.pathOf("brazilian"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    const QByteArray mebibyte(1 << 20, '\n');
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(list.write(mebibyte), mebibyte.size());
}

const BrokenCase cases[] = {
    {"list_missing", Driver::scripted_player, QByteArray(), [](const ResourceTree&) {},
     "./brazilian", "No such file or directory"},
    {"list_unreadable", Driver::scripted_player, good_list,
     [](const ResourceTree& tree) { QFile::setPermissions(tree.pathOf("brazilian"), QFileDevice::Permissions()); },
     "./brazilian", "Permission denied", true},
    // Unreadable even for root: the path leads through a file.
    {"list_behind_a_file", Driver::scripted_player, QByteArray(),
     [](const ResourceTree& tree) {
         tree.writeFile("not-a-folder", "x");
         QFile::link(tree.pathOf("not-a-folder/brazilian"), tree.pathOf("brazilian"));
     },
     "./brazilian", "Not a directory"},
    {"list_is_a_folder", Driver::scripted_player, QByteArray(),
     [](const ResourceTree& tree) { QDir(tree.path()).mkdir("brazilian"); }, "./brazilian", "Is a directory"},
    // A pipe with no writer must not keep the game waiting.
    {"list_is_a_fifo", Driver::scripted_player, QByteArray(),
     [](const ResourceTree& tree) { ::mkfifo(tree.pathOf("brazilian").toLocal8Bit().constData(), 0600); },
     "./brazilian", "not a regular file"},
    {"list_empty", Driver::scripted_player, QByteArray(""), [](const ResourceTree&) {},
     "./brazilian", "no word of 5 characters"},
    {"list_only_a_byte_order_mark", Driver::scripted_player, QByteArray("\xEF\xBB\xBF"),
     [](const ResourceTree&) {}, "./brazilian", "no word of 5 characters"},
    {"list_not_utf8", Driver::scripted_player, QByteArray("terra\nle\xFFtra\n"), [](const ResourceTree&) {},
     "./brazilian", "line 2"},
    {"list_without_five_letter_words", Driver::scripted_player, QByteArray("sol\nlua\nestrelas\n\n"),
     [](const ResourceTree&) {}, "./brazilian", "no word of 5 characters"},
    {"list_with_a_line_of_a_megabyte", Driver::scripted_player, QByteArray(), writeLongLine, "./brazilian",
     "line 3 is 1,048,576 bytes long; the list holds one word a line"},
    {"list_crafted_to_collide_under_a_fixed_hash", Driver::scripted_player, QByteArray(),
     writeLinesCollidingUnderAFixedHash, "./brazilian", "no word of 5 characters"},
    {"list_of_256_mib_of_empty_lines", Driver::scripted_player, QByteArray(), writeEmptyLines, "./brazilian",
     "a word list of at most 64 MiB is expected"},
    {"images_folder_missing", Driver::program, good_list,
     [](const ResourceTree& tree) { QDir(tree.pathOf("images")).removeRecursively(); }, "images/title.png", ""},
    {"image_missing", Driver::program, good_list,
     [](const ResourceTree& tree) { QFile::remove(tree.pathOf("images/draw-warning.png")); },
     "images/draw-warning.png", ""},
    {"image_empty", Driver::program, good_list,
     [](const ResourceTree& tree) { replaceFile(tree, "images/right-tile/right-tile-ç.png", ""); },
     "images/right-tile/right-tile-ç.png", ""},
    {"image_truncated", Driver::program, good_list,
     [](const ResourceTree& tree) { truncateToHalf(tree, "images/wrong-tile/wrong-tile-z.png"); },
     "images/wrong-tile/wrong-tile-z.png", ""},
    // A pipe with no writer must not keep the start waiting.
    {"image_is_a_fifo", Driver::program, good_list,
     [](const ResourceTree& tree) {
         const QString fifo = tree.pathOf("images/semi-correct-tile/semi-correct-é.png");
         QFile::remove(fifo);
         ::mkfifo(QFile::encodeName(fifo).constData(), 0600);
     },
     "images/semi-correct-tile/semi-correct-é.png", "is not a regular file"},
    {"image_is_a_folder", Driver::program, good_list,
     [](const ResourceTree& tree) {
         QFile::remove(tree.pathOf("images/player2.png"));
         QDir(tree.path()).mkpath("images/player2.png");
     },
     "images/player2.png", "Is a directory"},
    {"image_too_large", Driver::program, good_list,
     [](const ResourceTree& tree) { writeOversizedPng(tree, "images/right-tile/right-tile-q.png"); },
     "images/right-tile/right-tile-q.png", "is 3000 × 3000 pixels; at most 144 × 144 expected"},
    // The game screen asks for all right tiles before the semi-correct
    // ones; the message still names the first broken file of the catalogue.
    {"two_images_broken_first_named", Driver::program, good_list,
     [](const ResourceTree& tree) {
         replaceFile(tree, "images/right-tile/right-tile-ç.png", "");
         replaceFile(tree, "images/semi-correct-tile/semi-correct-a.png", "");
     },
     "images/semi-correct-tile/semi-correct-a.png", ""},
    {"image_not_a_png", Driver::program, good_list,
     [](const ResourceTree& tree) { replaceFile(tree, "images/play-button-mouseover.png", "<svg>not a picture</svg>\n"); },
     "images/play-button-mouseover.png", ""},
};

// What a crash leaves on standard error, from the C++ runtime, the C library
// and the sanitizers.
const QStringList crash_marks = {"Aborted", "terminate called", "core dumped", "Segmentation fault",
                                 "AddressSanitizer", "LeakSanitizer", "runtime error:"};

struct Outcome {
    QProcess::ExitStatus status = QProcess::CrashExit;
    int code = -1;
    QString errors;
};

Outcome runIn(const ResourceTree& tree, Driver driver)
{
    QProcess process;
    process.setWorkingDirectory(tree.path());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    process.setProcessEnvironment(environment);
    process.start(driver == Driver::program ? QStringLiteral(QUELVO_EXECUTABLE)
                                            : QStringLiteral(QUELVO_SCRIPTED_PLAYER),
                  QStringList());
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

class BrokenResource : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenResource, EndsWithAMessageNamingTheFileAndStatusOne)
{
    const BrokenCase& broken = GetParam();
    if (broken.needs_non_root && ::geteuid() == 0)
        GTEST_SKIP() << "root reads a file of mode 000; list_behind_a_file covers an unreadable list for root";
    const ResourceTree tree(broken.word_list, broken.driver == Driver::program ? ResourceTree::Images::copied
                                                                               : ResourceTree::Images::linked);
    broken.breakIt(tree);

    const Outcome run = runIn(tree, broken.driver);

    EXPECT_EQ(run.status, QProcess::NormalExit) << run.errors.toStdString();
    EXPECT_EQ(run.code, 1) << run.errors.toStdString();
    const QString full_path = tree.pathOf(broken.named_file);
    EXPECT_TRUE(run.errors.contains("quelvo: ") && run.errors.contains(full_path))
        << "standard error does not name " << full_path.toStdString() << ":\n" << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(broken.reason)) << run.errors.toStdString();
    for (const QString& mark : crash_marks)
        EXPECT_FALSE(run.errors.contains(mark)) << run.errors.toStdString();
    EXPECT_FALSE(QFile::exists(tree.pathOf("core"))) << "a core file was written";
}

INSTANTIATE_TEST_SUITE_P(Table, BrokenResource, ::testing::ValuesIn(cases), caseName);

// The same scripted run on intact resources reaches the game and ends with 0,
// so status 1 above comes from the broken file and not from the harness.
TEST(BrokenResourceHarness, IntactResourcesReachTheGame)
{
    const ResourceTree tree(good_list, ResourceTree::Images::linked);
    const Outcome run = runIn(tree, Driver::scripted_player);
    EXPECT_EQ(run.status, QProcess::NormalExit);
    EXPECT_EQ(run.code, 0) << run.errors.toStdString();
}

} // namespace
