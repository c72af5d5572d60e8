#include "uiFixture.h"

#include "resourceTree.h"
#include "tileReader.h"

#include "viewInterface.h"
#include "viewJogo.h"
#include "viewMenu.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QTest>
#include <QTimer>

// GoogleTest finds this overload by argument-dependent lookup, so a failed comparison shows the
// text itself, as UTF-8 in quotes.
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// One five-character word (the hidden word), words that fold to five
// letters but are longer as written, and words of other lengths.
const QByteArray standard_word_list = QByteArray(
    "na\u00e7\u00e3o\n"
    "canoa\u0301\n"
    "tu\u0301pis\n"
    "bu\u0308sto\n"
    "sol\n"
    "\n"
    "casar\u00e3o\n");

} // namespace

QString standardResourceDir()
{
    // Built on the first call and kept until the program exits, so the directory outlives each
    // window that reads from it.
    static const ResourceTree tree(standard_word_list, ResourceTree::Images::linked);
    return tree.path();
}

void typeInto(QWidget* widget, const QString& text)
{
    // QTest::keyClicks takes ASCII only; names may hold any character.
    for (QChar character : text) {
        // The field inserts the event's text, so the key code can stay unknown. The loop walks
        // UTF-16 units: a combining accent is a press of its own.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(character));
        QApplication::sendEvent(widget, &release);
    }
}

void runTimeline(const std::vector<Step>& steps)
{
    // Generous: the suite must pass with every core of the machine busy.
    constexpr int patience_ms = 60000;
    QObject pending_timers; // takes the timers with it on a timeout
    std::size_t done = 0;
    std::function<void(std::size_t)> run = [&](std::size_t i) {
        // Started before the action, so a slow action does not push the next step back. With gaps
        // of 1000 and 600 ms, a 1500 ms timer started by the first step is due before the third
        // step, at 1600. The first step's own after_ms is never read.
        if (i + 1 < steps.size())
            QTimer::singleShot(steps[i + 1].after_ms, Qt::PreciseTimer, &pending_timers, [&run, i] { run(i + 1); });
        steps[i].action();
        done = i + 1;
    };
    if (steps.empty())
        return;
    run(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return done == steps.size(); }, patience_ms))
        << "only " << done << " of " << steps.size() << " steps ran";
}

QPoint centreOf(const QWidget* widget)
{
    // Integer halves: a 404 by 80 widget gives (202, 40), which is then shifted by its place in
    // the window.
    return widget->mapTo(widget->window(), QPoint(widget->width() / 2, widget->height() / 2));
}

void UiTest::SetUp()
{
    openWindowIn(standardResourceDir());
}

void UiTest::TearDown()
{
    window.reset();
}

void UiTest::openWindowIn(const QString& resource_dir)
{
    // A development build reads its resources from the working directory.
    ASSERT_TRUE(QDir::setCurrent(resource_dir));
    // Must follow the change of directory. If a test calls this again, the new window is built
    // before the old one is destroyed.
    window = std::make_unique<InterfaceJogador>();
    window->show();
    // Generous: the suite must pass with every core of the machine busy.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 30000));
    // As a window manager activates a new window; on a bare X server
    // nothing else would, and the window's shortcuts would never fire.
    window->activateWindow();
    // QApplication::focusWidget() is null until a window is active, and the key helpers take their
    // target from it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get(), 30000));
}

MainMenu& UiTest::menu() const
{
    return *window->main_menu;
}

Game& UiTest::game() const
{
    return *window->game;
}

QLineEdit* UiTest::nameField(int player) const
{
    return menu().findChild<QLineEdit*>(player == 0 ? "player1_name" : "player2_name");
}

QWidget* UiTest::menuChild(const char* name) const
{
    return menu().findChild<QWidget*>(name);
}

QLabel* UiTest::gameLabel(const QString& name) const
{
    return game().findChild<QLabel*>(name);
}

QLabel* UiTest::notice(int code) const
{
    return gameLabel(QStringLiteral("warning%1").arg(code));
}

QLabel* UiTest::tile(int row, int column) const
{
    // Row 0, column 3 is "tile03".
    return gameLabel(QStringLiteral("tile%1%2").arg(row).arg(column));
}

void UiTest::typeNames(const QString& name1, const QString& name2)
{
    QTest::mouseClick(nameField(0), Qt::LeftButton);
    typeInto(nameField(0), name1);
    // typeInto() needs no focus, but this click leaves it in the second field, where handOver()
    // then sends Return.
    QTest::mouseClick(nameField(1), Qt::LeftButton);
    typeInto(nameField(1), name2);
}

void UiTest::handOver(const QString& name1, const QString& name2)
{
    typeNames(name1, name2);
    press(return_key);
}

QWidget* UiTest::keyTarget() const
{
    // The window's own focus widget: the window system sends keys to the
    // window that holds the keyboard, whichever window Qt takes for active.
    return window->focusWidget();
}

void UiTest::press(const Key& key) const
{
    pressAfter(Keyboard::unhurried_gap_ms, key);
}

void UiTest::pressAfter(int gap_ms, const Key& key, bool held) const
{
    QWidget* target = keyTarget();
    ASSERT_NE(target, nullptr) << "no widget has the keyboard focus";
    keyboard.strike(*target, key, gap_ms, held);
}

void UiTest::repeatUnflagged(int gap_ms, const Key& key) const
{
    QWidget* target = keyTarget();
    ASSERT_NE(target, nullptr) << "no widget has the keyboard focus";
    keyboard.repeatUnflagged(*target, key, gap_ms);
}

void UiTest::holdDown(int gap_ms, const Key& key) const
{
    QWidget* target = keyTarget();
    ASSERT_NE(target, nullptr) << "no widget has the keyboard focus";
    keyboard.holdDown(*target, key, gap_ms);
}

void UiTest::press(const std::vector<Key>& keys) const
{
    for (const Key& key : keys)
        press(key);
}

QString UiTest::rowCodes(int row) const
{
    static TileReader reader;
    QStringList row_codes;
    // Codes are joined by single spaces, so an untouched selected row reads "^ - - - -".
    for (int column = 0; column < 5; ++column)
        row_codes << codeOf(reader.read(tile(row, column)->pixmap()));
    return row_codes.join(' ');
}

QColor UiTest::colourOf(const QString& label_name) const
{
    return gameLabel(label_name)->palette().color(QPalette::WindowText);
}

int UiTest::highlightedPlayer() const
{
    // Name and score must both carry the colour; a half-highlighted player does not count.
    if (colourOf("player1_name") == current_colour && colourOf("player1_score") == current_colour)
        return 0;
    if (colourOf("player2_name") == current_colour && colourOf("player2_score") == current_colour)
        return 1;
    return -1;
}

std::vector<int> UiTest::visibleNotices() const
{
    std::vector<int> codes;
    // Codes come out in ascending order. isVisible() is also false while a parent is hidden, so
    // nothing is listed when the game screen is not up.
    for (int code = five_letters_notice; code <= draw_notice; ++code)
        if (notice(code)->isVisible())
            codes.push_back(code);
    return codes;
}
