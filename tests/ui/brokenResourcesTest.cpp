// Broken resources end the run with a message and status 1: images at
// start-up (the real program, run as a child process), the word list when
// the game screen opens.

#include "uiFixture.h"

#include "resourceTree.h"

#include "bancoPalavras.h"
#include "pathResolver.h"
#include "viewInterface.h"
#include "viewJogo.h"

#include <QAbstractButton>
#include <QDir>
#include <QCoreApplication>
#include <QTest>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>

#include <functional>
#include <memory>
#include <stdexcept>

namespace {

// Checks how the program fails, from outside and from inside. In the first suite each case breaks
// its own resource tree and returns the line it expects; the executable then runs in that tree,
// and its exit status and stderr are compared. The second suite stays in this process: the fixture
// opens the window in a tree with a bad list, a separate word bank supplies the expected message,
// and the message box must show that same text. The box is closed from inside the event loop,
// whose return value is the status checked.
struct StartCase {
    const char* label;
    QByteArray word_list; // null: no word list file
    ResourceTree::Images images;
    // Breaks the resource directory, whose full path is `dir`; returns the
    // line expected on stderr.
    std::function<QString(const ResourceTree& tree, const QString& dir)> prepare;
    // The variable that names the display or platform, and its value.
    const char* display_variable = "QT_QPA_PLATFORM";
    // Used only when display_variable is not null. The defaults select Qt's offscreen platform, so
    // a case that is not about the display needs no screen.
    const char* display_value = "offscreen";
};

void PrintTo(const StartCase& c, std::ostream* out)
{
    *out << c.label;
}

QString imageLine(const QString& dir, const QString& image)
{
    return QStringLiteral("quelvo: cannot load the image %1/images/%2").arg(dir, image);
}

class StartFailureTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartFailureTest, TheProgramNamesTheFileAndExitsWithStatusOne)
{
    const StartCase& c = GetParam();
    const ResourceTree tree(c.word_list, c.images);
    // The expected line uses the path with symbolic links resolved, the form in which a process
    // reads back its own working directory.
    const QString dir = QDir(tree.path()).canonicalPath();
    const QString expected = c.prepare(tree, dir);

    QProcess quelvo;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The case alone decides which display the child sees: what the desktop session set is removed
    // first, and a null display_variable leaves all three unset.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(name);
    if (c.display_variable)
        environment.insert(c.display_variable, c.display_value);
    quelvo.setProcessEnvironment(environment);
    quelvo.setWorkingDirectory(dir);
    quelvo.start(QStringLiteral(QUELVO_EXECUTABLE), {});
    // Generous: a sanitizer build on a busy machine starts slowly.
    ASSERT_TRUE(quelvo.waitForFinished(60000)) << "the program did not end by itself";

    EXPECT_EQ(quelvo.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(quelvo.exitCode(), 1);
    // Libraries may write to stderr too, so only lines with the program's prefix count. Exactly
    // one must be there, and it may go on after the expected text.
    QStringList own_lines;
    for (const QString& line : QString::fromUtf8(quelvo.readAllStandardError()).split('\n'))
        if (line.startsWith("quelvo:"))
            own_lines << line;
    ASSERT_EQ(own_lines.size(), 1) << own_lines.join('\n').toStdString();
    EXPECT_TRUE(own_lines[0].startsWith(expected)) << own_lines[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Start, StartFailureTest,
    ::testing::Values(
        StartCase{"started outside the resource tree", QByteArray(), ResourceTree::Images::none,
                  [](const ResourceTree&, const QString& dir) { return imageLine(dir, "title.png"); }},
        StartCase{"a tile with an accented name is missing", "nação\n", ResourceTree::Images::copied,
                  [](const ResourceTree& tree, const QString& dir) {
                      QFile::remove(tree.pathOf("images/wrong-tile/wrong-tile-ç.png"));
                      return imageLine(dir, "wrong-tile/wrong-tile-ç.png");
                  }},
        StartCase{"a menu image is not a PNG", "nação\n", ResourceTree::Images::copied,
                  [](const ResourceTree& tree, const QString& dir) {
                      QFile::remove(tree.pathOf("images/play-button-mouseover.png"));
                      tree.writeFile("images/play-button-mouseover.png", "not an image");
                      return imageLine(dir, "play-button-mouseover.png");
                  }},
        StartCase{"no display", QByteArray(), ResourceTree::Images::none,
                  [](const ResourceTree&, const QString&) {
                      return QStringLiteral("quelvo: no display found; set DISPLAY, or run it under xvfb-run");
                  },
                  nullptr, nullptr},
        StartCase{"a display that does not answer", QByteArray(), ResourceTree::Images::none,
                  [](const ResourceTree&, const QString&) {
                      return QStringLiteral("quelvo: cannot connect to the display :9917; check DISPLAY, or run it "
                                            "under xvfb-run");
                  },
                  "DISPLAY", ":9917"}));

struct WordListCase {
    const char* label;
    QByteArray word_list; // null: no file at all
};

void PrintTo(const WordListCase& c, std::ostream* out)
{
    *out << c.label;
}

// What the word bank says of the list in the working directory.
std::string wordBankMessage()
{
    // The failure may come from loading or from the draw, so one try block covers both. An empty
    // result means that the list loaded and gave a word.
    try {
        BancoPalavras bank(resource_path("./brazilian"));
        bank.getRandomWord(5);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return {};
}

class WordListFailureTest : public UiTest, public ::testing::WithParamInterface<WordListCase> {
protected:
    void SetUp() override
    {
        tree = std::make_unique<ResourceTree>(GetParam().word_list, ResourceTree::Images::linked);
        openWindowIn(tree->path());
    }

    std::unique_ptr<ResourceTree> tree;
};

TEST_P(WordListFailureTest, TheWordBanksMessageIsShownAndTheRunEndsWithStatusOne)
{
    const std::string expected = wordBankMessage();
    ASSERT_FALSE(expected.empty()) << "the fixture's list loads";
    handOver();

    // The test goes on while the box is still up, so the box must be shown without a nested event
    // loop inside handOver().
    auto* box = window->findChild<QMessageBox*>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->text().toStdString(), expected);
    // No match started: keys change nothing on the board.
    for (const Key& key : entry("abcde"))
        QTest::sendKeyEvent(QTest::Click, &game(), static_cast<Qt::Key>(key.key), key.text, key.modifiers);
    EXPECT_EQ(rowCodes(0), ". . . . .");

    // Closing the box ends the application's event loop with status 1.
    QTimer::singleShot(0, box, [box] { box->button(QMessageBox::Ok)->click(); });
    // Ends the loop with -2 after five seconds if closing the box does not, so a failure gives a
    // wrong status, not a hang.
    QTimer no_answer;
    no_answer.setSingleShot(true);
    QObject::connect(&no_answer, &QTimer::timeout, [] { QCoreApplication::exit(-2); });
    no_answer.start(5000);
    EXPECT_EQ(QCoreApplication::exec(), 1);
}

// The words sol and casarão have three and seven letters, and the draw asks for five. In the last
// case byte e7 opens a three-byte UTF-8 sequence, but e3 cannot continue it.
INSTANTIATE_TEST_SUITE_P(
    Open, WordListFailureTest,
    ::testing::Values(WordListCase{"no word list", QByteArray()},
                      WordListCase{"no five-letter word", "sol\ncasarão\n"},
                      WordListCase{"not UTF-8", "na\xe7\xe3o\n"}));

} // namespace
