// The main menu: the first frame, the refusal of a missing name, the
// hand-over to the game screen, and the menu's silence afterwards.

#include "uiFixture.h"
#include "isolation.h"

#include "imageList.h"
#include "resourceTree.h"
#include "samePixels.h"

#include "viewInterface.h"
#include "viewJogo.h"
#include "viewMenu.h"

#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>
#include <QWindow>

#include <cstdlib>

namespace {

enum class Trigger { return_in_field, return_unfocused, keypad_enter_in_field, press_on_play };

struct NamesCase {
    const char* label;
    QString name1;
    QString name2;
    Trigger trigger;
    Qt::KeyboardModifiers held = Qt::NoModifier; // with Return or Enter
};

void PrintTo(const NamesCase& c, std::ostream* out)
{
    *out << c.label;
}

class MenuTest : public UiTest {
protected:
    QLabel* playButton() const { return static_cast<QLabel*>(menuChild("play_button")); }
    QWidget* namesWarning() const { return menuChild("names_warning"); }

    // Clicks Play through the window, as a user would.
    void clickPlay() const
    {
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, centreOf(playButton()));
    }

    void fill(const QString& name1, const QString& name2) const
    {
        typeInto(nameField(0), name1);
        typeInto(nameField(1), name2);
    }

    // Focuses the first field when the case asks for it, then triggers.
    void trigger(Trigger how, Qt::KeyboardModifiers held = Qt::NoModifier)
    {
        if (how == Trigger::return_in_field || how == Trigger::keypad_enter_in_field)
            QTest::mouseClick(nameField(0), Qt::LeftButton);
        if (how == Trigger::press_on_play)
            clickPlay();
        else if (how == Trigger::keypad_enter_in_field)
            press({Qt::Key_Enter, QStringLiteral("\r"), Qt::KeypadModifier | held});
        else
            press({return_key.key, return_key.text, held});
    }

    void expectMenuShown() const
    {
        EXPECT_EQ(window->windowTitle(), QStringLiteral("Quelvo - Main Menu"));
        EXPECT_EQ(window->size(), QSize(700, 500));
        EXPECT_EQ(window->minimumSize(), QSize(700, 500));
        EXPECT_EQ(window->maximumSize(), QSize(700, 500));
    }
};

TEST_F(MenuTest, FirstFrameIsTheMenuWithNoFieldFocused)
{
    expectMenuShown();
    // The menu lies on top everywhere in the window.
    for (QPoint point : {QPoint(5, 5), QPoint(350, 250), QPoint(695, 495)})
        EXPECT_TRUE(menu().isAncestorOf(window->childAt(point))) << point.x() << "," << point.y();
    EXPECT_FALSE(namesWarning()->isVisible());
    EXPECT_TRUE(nameField(0)->text().isEmpty());
    EXPECT_TRUE(nameField(1)->text().isEmpty());
    EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget()), nullptr);

    // Typing before any field has the focus goes nowhere.
    press(letters("abc"));
    EXPECT_TRUE(nameField(0)->text().isEmpty());

    press({Qt::Key_Tab, QStringLiteral("\t")});
    EXPECT_EQ(QApplication::focusWidget(), nameField(0));
    press({Qt::Key_Tab, QStringLiteral("\t")});
    EXPECT_EQ(QApplication::focusWidget(), nameField(1));
}

TEST_F(MenuTest, PlayShowsItsMouseOverImageAndAPointingHand)
{
    // The files drawn at the screen's pixel ratio.
    auto fileOf = [](const char* path) {
        return ResourceTree::sourceResources() + '/'
            + ImageList::fileFor(QString::fromLatin1(path), qApp->devicePixelRatio());
    };
    const QImage rest(fileOf("images/play-button.png"));
    const QImage over(fileOf("images/play-button-mouseover.png"));
    EXPECT_EQ(playButton()->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_TRUE(samePixels(playButton()->pixmap().toImage(), rest));

    // From a point off the button first: Qt still holds the pointer where
    // an earlier window of the same run last saw it.
    QTest::mouseMove(window->windowHandle(), QPoint(20, 20));
    QTest::mouseMove(window->windowHandle(), centreOf(playButton()));
    EXPECT_TRUE(samePixels(playButton()->pixmap().toImage(), over));
    QTest::mouseMove(window->windowHandle(), QPoint(20, 20));
    EXPECT_TRUE(samePixels(playButton()->pixmap().toImage(), rest));
}

class MenuRefusalTest : public MenuTest, public ::testing::WithParamInterface<NamesCase> {};

TEST_P(MenuRefusalTest, AMissingNameShowsTheNoticeAndChangesNothingElse)
{
    const NamesCase& c = GetParam();
    fill(c.name1, c.name2);

    trigger(c.trigger, c.held);

    EXPECT_TRUE(namesWarning()->isVisible());
    EXPECT_EQ(centreOf(namesWarning()), QPoint(350, 140));
    expectMenuShown();
    EXPECT_EQ(nameField(0)->text(), c.name1);
    EXPECT_EQ(nameField(1)->text(), c.name2);
    const bool in_field = c.trigger == Trigger::return_in_field || c.trigger == Trigger::keypad_enter_in_field;
    QWidget* expected_focus = in_field ? nameField(0) : nullptr;
    EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget()), expected_focus);
    EXPECT_TRUE(menu().isEnabled());
    EXPECT_TRUE(gameLabel("player1_name")->text().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Menu, MenuRefusalTest,
    ::testing::Values(NamesCase{"both empty, Return", "", "", Trigger::return_unfocused},
                      NamesCase{"first empty, Return in a field", "", "bia", Trigger::return_in_field},
                      NamesCase{"second empty, press on Play", "ana", "", Trigger::press_on_play},
                      NamesCase{"second empty, the keypad's Enter", "ana", "", Trigger::keypad_enter_in_field},
                      NamesCase{"both empty, press on Play", "", "", Trigger::press_on_play},
                      NamesCase{"first empty, Shift+Return in a field", "", "bia", Trigger::return_in_field,
                                Qt::ShiftModifier}));

class MenuHandOverTest : public MenuTest, public ::testing::WithParamInterface<NamesCase> {};

TEST_P(MenuHandOverTest, TwoNamesOpenTheGameWithTheNamesAsTyped)
{
    const NamesCase& c = GetParam();
    fill(c.name1, c.name2);

    trigger(c.trigger, c.held);

    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quelvo - Game"));
    EXPECT_EQ(window->size(), QSize(700, 850));
    EXPECT_EQ(window->minimumSize(), QSize(700, 850));
    EXPECT_EQ(window->maximumSize(), QSize(700, 850));
    EXPECT_TRUE(game().isAncestorOf(window->childAt(QPoint(350, 425))));
    // Return went to the window, not into the focused field.
    EXPECT_EQ(nameField(0)->text(), c.name1);
    EXPECT_EQ(nameField(1)->text(), c.name2);
    EXPECT_EQ(gameLabel("player1_name")->text(), isolated(c.name1.toUpper()));
    EXPECT_EQ(gameLabel("player2_name")->text(), isolated(c.name2.toUpper()));
    EXPECT_EQ(QApplication::focusWidget(), &game());
    EXPECT_EQ(rowCodes(0), "^ - - - -");
}

INSTANTIATE_TEST_SUITE_P(
    Menu, MenuHandOverTest,
    ::testing::Values(NamesCase{"Return in a field", "Ana", "bruno", Trigger::return_in_field},
                      NamesCase{"Return with no field focused", "ana", "bia", Trigger::return_unfocused},
                      NamesCase{"press on Play", "ana", "bia", Trigger::press_on_play},
                      NamesCase{"blanks kept, mixed case kept", "  Ana Lúcia ", " bIA", Trigger::return_in_field},
                      NamesCase{"a name of blanks", "   ", "bia", Trigger::press_on_play},
                      NamesCase{"the keypad's Enter in a field", "ana", "bia", Trigger::keypad_enter_in_field},
                      NamesCase{"equal names", "ana", "ana", Trigger::return_in_field},
                      NamesCase{"Shift+Return in a field", "ana", "bia", Trigger::return_in_field, Qt::ShiftModifier},
                      NamesCase{"Ctrl+Return with no field focused", "ana", "bia", Trigger::return_unfocused,
                                Qt::ControlModifier},
                      NamesCase{"Alt+Return in a field", "ana", "bia", Trigger::return_in_field, Qt::AltModifier},
                      NamesCase{"Ctrl+Shift and the keypad's Enter", "ana", "bia", Trigger::keypad_enter_in_field,
                                Qt::ControlModifier | Qt::ShiftModifier}));

// A pasted name of up to 100,000 characters is kept whole, past Qt's
// default of 32,767 characters, and nothing is said of it.
TEST_F(MenuTest, AFieldKeepsAPastedNameWhole)
{
    const QString name(100'000, QLatin1Char('a'));
    nameField(0)->insert(name);
    EXPECT_EQ(nameField(0)->text(), name);
    EXPECT_FALSE(QToolTip::isVisible());
}

// A longer paste would cost the field gigabytes and seconds: it is cut at
// 100,000 characters, and a tooltip under the field says so.
TEST_F(MenuTest, ALongerPasteIsCutAndTheCutIsShown)
{
    const QString pasted = QString(100'000, QLatin1Char('a')) + QString(16 * (1 << 20) - 100'000, QLatin1Char('b'));
    QGuiApplication::clipboard()->setText(pasted);
    QTest::mouseClick(nameField(0), Qt::LeftButton);
    QTest::keyClick(nameField(0), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(nameField(0)->text(), pasted.left(100'000));
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Um nome tem no máximo 100.000 caracteres: o resto ficou de fora."));
    QGuiApplication::clipboard()->clear();
}

// The fields ask for Arial, or name the family that would stand in for
// it; either way they draw the font that Arial resolves to here.
TEST_F(MenuTest, AFieldDrawsTheFontThatArialResolvesTo)
{
    const QFontInfo asked(QFont(QStringLiteral("Arial"), 12, QFont::Bold));
    for (int field = 0; field < 2; ++field) {
        const QFontInfo drawn(nameField(field)->font());
        EXPECT_EQ(drawn.family(), asked.family()) << "field " << field;
        EXPECT_EQ(drawn.styleName(), asked.styleName()) << "field " << field;
        EXPECT_EQ(drawn.pointSize(), 12);
        EXPECT_TRUE(drawn.bold());
    }
}

// The block of captions and fields lies between the title and Play with
// equal gaps above and below it; the title stands at the top of the inner
// area and Play at its bottom.
TEST_F(MenuTest, TheNameBlockIsCentredBetweenTheTitleAndPlay)
{
    auto frameOf = [this](const char* name) {
        QWidget* widget = menuChild(name);
        return QRect(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
    };
    const QRect title = frameOf("title");
    const QRect caption1 = frameOf("player1_caption");
    const QRect field2 = frameOf("player2_name");
    const QRect play = frameOf("play_button");
    EXPECT_EQ(title.top(), 45);
    EXPECT_EQ(play.bottom() + 1, 500 - 45);
    const int above = caption1.top() - (title.bottom() + 1);
    const int below = play.top() - (field2.bottom() + 1);
    EXPECT_GT(above, 0);
    EXPECT_LE(std::abs(above - below), 1) << "above " << above << ", below " << below;
}

TEST_F(MenuTest, PlayActsOnThePressEvenIfThePointerLeavesBeforeTheRelease)
{
    fill("ana", "bia");
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, centreOf(playButton()));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quelvo - Game"));
    QTest::mouseMove(window->windowHandle(), QPoint(20, 20));
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Quelvo - Game"));
}

TEST_F(MenuTest, AfterTheHandOverTheMenuTakesNoFocusNoKeysAndNoClicks)
{
    fill("ana", "bia");
    QTest::mouseClick(nameField(1), Qt::LeftButton);
    const QPoint field_point = centreOf(nameField(0));
    press(return_key);
    ASSERT_EQ(QApplication::focusWidget(), &game());

    press({Qt::Key_Tab, QStringLiteral("\t")});
    EXPECT_EQ(QApplication::focusWidget(), &game());
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, field_point);
    EXPECT_EQ(QApplication::focusWidget(), &game());
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(350, 440));

    // Keys reach the board: Return on an empty row is the game's notice.
    press(letters("ab") + std::vector<Key>{return_key});
    EXPECT_EQ(rowCodes(0), "a b ^ - -");
    EXPECT_EQ(visibleNotices(), std::vector<int>{0});
    EXPECT_FALSE(namesWarning()->isVisible());
    EXPECT_EQ(nameField(0)->text(), QStringLiteral("ana"));
    EXPECT_EQ(nameField(1)->text(), QStringLiteral("bia"));
}

// Every timer of the menu, on the event loop: two refusals 800 ms apart
// are hidden by the first timer; a notice still up at the hand-over lies
// beneath the game and is hidden by the timer of an earlier refusal.
TEST_F(MenuTest, EveryRefusalStartsItsOwnTimerAndNoneIsCancelled)
{
    runTimeline({
        {0, [&] { press(return_key); }},                        // t = 0: hides at 1500
        {800, [&] {                                             // t = 800: hides at 2300
             clickPlay();
             EXPECT_TRUE(namesWarning()->isVisible());
         }},
        {1100, [&] {                                            // t = 1900
             EXPECT_FALSE(namesWarning()->isVisible());
             press(return_key);                                 // hides at 3400 at the latest
             EXPECT_TRUE(namesWarning()->isVisible());
             fill("ana", "bia");
             clickPlay();
             EXPECT_EQ(window->windowTitle(), QStringLiteral("Quelvo - Game"));
             EXPECT_FALSE(menu().isAncestorOf(window->childAt(QPoint(350, 140))));
         }},
        {900, [&] { EXPECT_FALSE(namesWarning()->isVisible()); }}, // t = 2800: the 2300 timer
    });
}

// A held Return is one refusal, also when the X server's repeats reach Qt
// as a release and a press at one time (under a window manager, on a busy
// machine): once the first refusal's timer has hidden the notice, the
// repeats bring it back neither in a field nor with no field focused.
TEST_F(MenuTest, AHeldReturnIsOneRefusal)
{
    for (const bool in_field : {false, true}) {
        SCOPED_TRACE(in_field ? "in a name field" : "no field focused");
        if (in_field)
            QTest::mouseClick(nameField(0), Qt::LeftButton);
        runTimeline({
            {0, [&] {
                 holdDown(1000, return_key);
                 EXPECT_TRUE(namesWarning()->isVisible());
             }},
            {1600, [&] {
                 EXPECT_FALSE(namesWarning()->isVisible());
                 for (int repeat = 0; repeat < 3; ++repeat)
                     repeatUnflagged(33, return_key);
                 pressAfter(33, return_key, true);
                 EXPECT_FALSE(namesWarning()->isVisible());
                 EXPECT_EQ(nameField(0)->text(), QString());
             }},
        });
        press(return_key); // a fresh press, after its release, refuses again
        EXPECT_TRUE(namesWarning()->isVisible());
        runTimeline({{0, [] {}}, {1600, [] {}}}); // until it has gone again
    }
}

} // namespace
