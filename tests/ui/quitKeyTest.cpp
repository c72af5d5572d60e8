// Ctrl+Q closes the window and ends the run with status 0, on the menu, in
// a match and at its end; it never types a letter, never reaches a row and
// never starts the next match. Its keys come as the window system sends
// them: Ctrl goes down first, a key press of its own, then Q. It holds also
// while Qt takes another window for the active one, as a Wayland session
// can leave it while the keyboard's keys still reach this window.

#include "uiFixture.h"

#include "viewInterface.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace {

const Key control{Qt::Key_Control, QString(), Qt::ControlModifier};
const Key ctrl_q{Qt::Key_Q, QStringLiteral("\x11"), Qt::ControlModifier};
// Well after the end of a match, when any key starts the next one.
constexpr int unhurried_ms = 1000;
constexpr int chord_ms = 60;

class QuitKeyTest;

struct QuitCase {
    const char* label;
    // Brings the window where Ctrl+Q is pressed.
    std::function<void(QuitKeyTest&)> prepare;
};

void PrintTo(const QuitCase& c, std::ostream* out)
{
    *out << c.label;
}

class QuitKeyTest : public UiTest, public ::testing::WithParamInterface<QuitCase> {
public:
    using UiTest::handOver;
    using UiTest::holdDown;
    using UiTest::nameField;
    using UiTest::press;
    using UiTest::visibleNotices;

    // What a stray key would change: the title (a match started), both
    // names and every row of the board (typed into, or reset for the next
    // match).
    // Leaves the window inactive in Qt's eyes: another one is active,
    // which does not keep the run going. The keys still go to the game's
    // focus widget.
    void activateAnotherWindow()
    {
        other = std::make_unique<QWidget>();
        other->setAttribute(Qt::WA_QuitOnClose, false);
        other->show();
        // Through the platform, as a window manager would; Qt 6.5 and later
        // deprecate QApplication::setActiveWindow.
        other->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(other.get()));
        ASSERT_FALSE(window->isActiveWindow());
    }

    QString state() const
    {
        QStringList parts{window->windowTitle(), nameField(0)->text(), nameField(1)->text()};
        for (int row = 0; row < 6; ++row)
            parts << rowCodes(row);
        return parts.join('|');
    }

private:
    std::unique_ptr<QWidget> other;
};

TEST_P(QuitKeyTest, ClosesTheWindowWithStatusZeroAndChangesNothingElse)
{
    GetParam().prepare(*this);
    const QString before = state();

    QTimer::singleShot(0, window.get(), [this] {
        holdDown(unhurried_ms, control);
        pressAfter(chord_ms, ctrl_q);
    });
    QTimer no_answer;
    no_answer.setSingleShot(true);
    QObject::connect(&no_answer, &QTimer::timeout, [] { QCoreApplication::exit(-2); });
    no_answer.start(5000);
    EXPECT_EQ(QCoreApplication::exec(), 0);

    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(state(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Quit, QuitKeyTest,
    ::testing::Values(QuitCase{"on the menu, in a name field",
                               [](QuitKeyTest& window_test) {
                                   typeInto(window_test.nameField(0), QStringLiteral("ana"));
                                   window_test.nameField(1)->setFocus();
                                   typeInto(window_test.nameField(1), QStringLiteral("bruno"));
                               }},
                      QuitCase{"in a match, with a half-typed row",
                               [](QuitKeyTest& window_test) {
                                   window_test.handOver();
                                   window_test.press(letters(QStringLiteral("ca")));
                               }},
                      QuitCase{"in a match, while Qt takes another window for the active one",
                               [](QuitKeyTest& window_test) {
                                   window_test.handOver();
                                   window_test.press(letters(QStringLiteral("ca")));
                                   window_test.activateAnotherWindow();
                               }},
                      QuitCase{"at the end of a match",
                               [](QuitKeyTest& window_test) {
                                   window_test.handOver();
                                   window_test.press(entry(guess_found));
                                   ASSERT_EQ(window_test.visibleNotices(), std::vector<int>{2});
                               }}));

} // namespace
