// Keys as Qt's bridge to screen readers delivers them: held back for the
// reader, then posted again as copies that carry no window-system time.

#include "uiFixture.h"

#include "viewInterface.h"
#include "viewJogo.h"
#include "viewMenu.h"
#include "overlayShow.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

class ScreenReaderKeysTest : public UiTest {
protected:
    // One press and release with no time, as the bridge posts them.
    static void pressUntimed(const Key& key)
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, key.key, key.modifiers, key.text);
            QApplication::sendEvent(target, &event);
        }
    }
    void pressUntimed(const std::vector<Key>& keys)
    {
        for (const Key& key : keys)
            pressUntimed(key);
    }
};

TEST_F(ScreenReaderKeysTest, AMatchEndedWithUntimedKeysStillGivesWayToTheNextOne)
{
    handOver();
    pressUntimed(entry(guess_found));
    ASSERT_TRUE(gameLabel(QStringLiteral("end_message"))->isVisible());
    // Struck again at once, the key is taken for the winning one and ignored.
    pressUntimed(return_key);
    EXPECT_TRUE(gameLabel(QStringLiteral("end_message"))->isVisible());
    // Once the end has been up a while, a press starts the next match.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        pressUntimed(shift);
        return !gameLabel(QStringLiteral("end_message"))->isVisible();
    }, 10000));
    EXPECT_EQ(rowCodes(0), QStringLiteral("^ - - - -"));
}

// What a screen reader is told of the screens, asked as it asks: through
// the accessible interfaces that Qt builds on demand.
QAccessibleInterface* accessible(QObject* object)
{
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(object);
    EXPECT_NE(made, nullptr);
    return made;
}

// What a reader says of a screen besides its role: its name and its state,
// each once. Qt 6.4 builds describe the state; Qt 6.8 builds, for Orca 48,
// which says a panel's description twice, put it in a line of static text,
// the screen's last child.
QString told(QAccessibleInterface* screen)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    EXPECT_TRUE(screen->text(QAccessible::Description).isEmpty());
    QAccessibleInterface* line = screen->child(screen->childCount() - 1);
    EXPECT_NE(line, nullptr);
    if (!line)
        return {};
    EXPECT_EQ(line->role(), QAccessible::StaticText);
    EXPECT_EQ(line->parent(), screen);
    EXPECT_EQ(screen->indexOfChild(line), screen->childCount() - 1);
    return screen->text(QAccessible::Name) + QStringLiteral(". ") + line->text(QAccessible::Name);
#else
    return screen->text(QAccessible::Name) + QStringLiteral(". ") + screen->text(QAccessible::Description);
#endif
}

TEST_F(ScreenReaderKeysTest, TheScreensAreNamedPanelsAndTheGameScreenDescribesTheMatch)
{
    QAccessibleInterface* menu_screen = accessible(&menu());
    EXPECT_NE(menu_screen->role(), QAccessible::Border);
    EXPECT_EQ(menu_screen->role(), QAccessible::Grouping);
    EXPECT_EQ(told(menu_screen),
              QStringLiteral("Menu principal. Digite o nome dos dois jogadores e pressione Enter para jogar."));

    handOver(QStringLiteral("Ana"), QStringLiteral("Bruno"));
    QAccessibleInterface* game_screen = accessible(&game());
    EXPECT_EQ(game_screen->role(), menu_screen->role());
    const QString state = told(game_screen);
    EXPECT_TRUE(state.startsWith(QStringLiteral("Partida. Vez de "))) << state.toStdString();
    EXPECT_TRUE(state.contains(QStringLiteral("Ana, nenhum ponto. Bruno, nenhum ponto."))) << state.toStdString();
    press(entry(QStringLiteral("ca")));
    EXPECT_TRUE(told(game_screen).endsWith(QStringLiteral("Linha 1, C, A, faltam 3.")));
}

// A reader says the window by its name, in Portuguese, before the screen's
// own; the title bar keeps the English title.
TEST_F(ScreenReaderKeysTest, TheWindowIsNamedWithoutItsEnglishTitle)
{
    QWidget* top = menu().window();
    EXPECT_EQ(accessible(top)->text(QAccessible::Name), QStringLiteral("Quelvo"));
    EXPECT_EQ(top->windowTitle(), QStringLiteral("Quelvo - Main Menu"));
    handOver(QStringLiteral("Ana"), QStringLiteral("Bruno"));
    EXPECT_EQ(accessible(top)->text(QAccessible::Name), QStringLiteral("Quelvo"));
    EXPECT_EQ(top->windowTitle(), QStringLiteral("Quelvo - Game"));
}

// Everything beneath the window, depth first, as a reader walks it.
void collect(QAccessibleInterface* node, std::vector<QAccessibleInterface*>& found)
{
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        ASSERT_NE(child, nullptr);
        found.push_back(child);
        collect(child, found);
    }
}

// A reader takes an object of the window role, or Qt's frame (Border), for
// a window of its own: it looks no further out from there.
TEST_F(ScreenReaderKeysTest, NoContainerBeneathTheWindowIsTakenForAWindow)
{
    handOver(QStringLiteral("Ana"), QStringLiteral("Bruno"));
    std::vector<QAccessibleInterface*> beneath;
    collect(accessible(window.get()), beneath);
    ASSERT_GT(beneath.size(), 40U); // both screens, the board's 30 tiles among them
    for (QAccessibleInterface* node : beneath) {
        EXPECT_NE(node->role(), QAccessible::Border) << node->object()->objectName().toStdString();
        EXPECT_NE(node->role(), QAccessible::Window) << node->object()->objectName().toStdString();
    }
}

// The caption is the field's name, through its link to the field; the field
// has none of its own, so the name is said once.
TEST_F(ScreenReaderKeysTest, EachNameFieldIsNamedOnceByItsCaption)
{
    for (int player : {0, 1}) {
        QAccessibleInterface* field = accessible(nameField(player));
        const auto labels = field->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1) << "field " << player + 1;
        EXPECT_EQ(labels.front().first->text(QAccessible::Name), QStringLiteral("Jogador %1").arg(player + 1));
        EXPECT_EQ(field->text(QAccessible::Name), QString());
    }
}

// A reader that looked at an overlay while it was hidden keeps it as not
// visible if Qt only tells it that the overlay starts showing: an overlay
// that comes up again is a new object, whose states the reader reads
// afresh.
TEST(OverlayShow, AnOverlayThatComesUpAgainIsANewObjectThatAReaderSeesVisible)
{
    QWidget screen;
    QLabel overlay(QStringLiteral("Vitória!"), &screen);
    screen.show();
    overlay.hide();
    QAccessibleInterface* hidden = accessible(&overlay);
    EXPECT_TRUE(hidden->state().invisible); // a reader looks while it is hidden
    const QAccessible::Id before = QAccessible::uniqueId(hidden);

    OverlayShow::show(overlay, true);
    ASSERT_TRUE(overlay.isVisible());
    QAccessibleInterface* shown = accessible(&overlay);
    EXPECT_NE(QAccessible::uniqueId(shown), before);
    EXPECT_FALSE(shown->state().invisible);
    EXPECT_EQ(shown->text(QAccessible::Name), QStringLiteral("Vitória!"));

    // Up already: nothing changes.
    OverlayShow::show(overlay, true);
    EXPECT_EQ(accessible(&overlay), shown);
    // No reader: the overlay only shows.
    overlay.hide();
    OverlayShow::show(overlay, false);
    EXPECT_TRUE(overlay.isVisible());
    EXPECT_EQ(accessible(&overlay), shown);
}

} // namespace
