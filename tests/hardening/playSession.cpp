/*
 * Builds the window in its resource tree, waits for it to become active, then turns each requested
 * press into key events for whichever widget holds the focus. Names go in first, through the menu;
 * later presses share one Keyboard, whose clock callers read back.
 */
#include "playSession.h"

#include "resourceTree.h"
#include "viewInterface.h"
#include "viewMenu.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <stdexcept>

PlaySession::PlaySession(const ResourceTree& tree)
{
    tree.enter();
    owned_window = std::make_unique<InterfaceJogador>();
    owned_window->show();
    // Generous: the suite must pass with every core of the machine busy.
    if (!QTest::qWaitForWindowActive(owned_window.get(), 30000))
        throw std::runtime_error("the window never became active");
}

// Defined here because deleting the window needs its complete type, which the header only
// forward-declares.
PlaySession::~PlaySession() = default;

void PlaySession::handOver(const QString& name1, const QString& name2)
{
    nameField(0).setText(name1);
    nameField(1).setText(name2);
    // Goes straight to the second field, bypassing the focus check and `keyboard`.
    QTest::keyClick(&nameField(1), Qt::Key_Return);
}

bool PlaySession::press(const Key& key, const QWidget* expected_target)
{
    return pressAfter(Keyboard::unhurried_gap_ms, key, expected_target);
}

bool PlaySession::pressAfter(int gap_ms, const Key& key, const QWidget* expected_target)
{
    QWidget* target = QApplication::focusWidget();
    // Without an expected target, any focused widget will do; no focus at all still fails.
    if (!target || (expected_target && target != expected_target))
        return false;
    keyboard.strike(*target, key, gap_ms);
    return true;
}

quint64 PlaySession::clock() const
{
    return keyboard.clock();
}

InterfaceJogador& PlaySession::window() const
{
    return *owned_window;
}

Game& PlaySession::game() const
{
    return *owned_window->game;
}

QLineEdit& PlaySession::nameField(int player) const
{
    // Any player number other than 0 selects the second field.
    auto* field = owned_window->main_menu->findChild<QLineEdit*>(player == 0 ? "player1_name" : "player2_name");
    if (!field)
        throw std::runtime_error("the menu has no name field");
    return *field;
}
