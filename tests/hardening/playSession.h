#pragma once

#include "keyPresses.h"
#include "keyboard.h"

#include <QString>
#include <Qt>

#include <memory>

class Game;
class InterfaceJogador;
class QLineEdit;
class QWidget;
class ResourceTree;

// The real window built in a resource tree, shown and active, driven by
// real events. Owns the window; the tree must outlive the session.
class PlaySession {
public:
    explicit PlaySession(const ResourceTree& tree);
    ~PlaySession();

    // Puts the names into the menu's fields as a paste would, then presses
    // Return: the hand-over to the game screen.
    void handOver(const QString& name1, const QString& name2);
    // Sends one press and its release to the widget with the keyboard focus,
    // which must be `expected_target` when one is given, through the suites'
    // Keyboard: a press a second, unless the caller gives the gap since the
    // previous press. False, sending nothing, when the focus is elsewhere.
    bool press(const Key& key, const QWidget* expected_target = nullptr);
    bool pressAfter(int gap_ms, const Key& key, const QWidget* expected_target = nullptr);
    // The time of the latest press, in milliseconds.
    quint64 clock() const;

    InterfaceJogador& window() const;
    Game& game() const;
    QLineEdit& nameField(int player) const;

private:
    std::unique_ptr<InterfaceJogador> owned_window;
    Keyboard keyboard;
};
