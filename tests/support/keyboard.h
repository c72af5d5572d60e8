#pragma once

#include "keyPresses.h"

#include <QtGlobal>

class QWidget;

// The one way both suites press keys: to the widget that holds the keyboard
// focus, as the window system delivers them. The window's shortcuts have
// their chance first (a ShortcutOverride, then Qt's shortcut map); a key
// that no shortcut takes then arrives as a press and, unless it is held
// down, its release. The modifiers are only state: a press of each
// modifier key first, as QTest sends them, would be a key press of its
// own. Every event carries a time of the keyboard's own clock, which moves
// on by the gap that the caller gives: the screens time keys by them.
class Keyboard {
public:
    // A press a second, slower than anything the screens guard against.
    static constexpr int unhurried_gap_ms = 1000;

    // A press and its release. `held`, like the key's own auto_repeat, when
    // a key held down sends it again.
    void strike(QWidget& target, const Key& key, int gap_ms = unhurried_gap_ms, bool held = false);
    // Only the press, as the window system sends it for a key that stays
    // down while others are pressed: Ctrl before the Q of Ctrl+Q.
    void holdDown(QWidget& target, const Key& key, int gap_ms);
    // A held key's repeat as the X server's repeats reach Qt under a window
    // manager on a busy machine: a release and a press at one time, neither
    // flagged as a repeat. The key stays down.
    void repeatUnflagged(QWidget& target, const Key& key, int gap_ms);

    // The time of the latest press, in milliseconds.
    quint64 clock() const;

private:
    // False when a shortcut took the key, which then goes no further.
    bool offerToShortcuts(QWidget& target, const Key& key, bool auto_repeat) const;

    quint64 clock_ms = 0;
};
