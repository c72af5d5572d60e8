#include "keyboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

void Keyboard::strike(QWidget& target, const Key& key, int gap_ms, bool held)
{
    const bool auto_repeat = held || key.auto_repeat;
    clock_ms += static_cast<quint64>(gap_ms);
    if (!offerToShortcuts(target, key, auto_repeat))
        return;
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, key.key, key.modifiers, key.text, auto_repeat);
        event.setTimestamp(clock_ms);
        QApplication::sendEvent(&target, &event);
    }
}

void Keyboard::holdDown(QWidget& target, const Key& key, int gap_ms)
{
    clock_ms += static_cast<quint64>(gap_ms);
    if (!offerToShortcuts(target, key, false))
        return;
    QKeyEvent event(QEvent::KeyPress, key.key, key.modifiers, key.text);
    event.setTimestamp(clock_ms);
    QApplication::sendEvent(&target, &event);
}

void Keyboard::repeatUnflagged(QWidget& target, const Key& key, int gap_ms)
{
    clock_ms += static_cast<quint64>(gap_ms);
    QKeyEvent release(QEvent::KeyRelease, key.key, key.modifiers, key.text);
    release.setTimestamp(clock_ms);
    QApplication::sendEvent(&target, &release);
    if (!offerToShortcuts(target, key, false))
        return;
    QKeyEvent press(QEvent::KeyPress, key.key, key.modifiers, key.text);
    press.setTimestamp(clock_ms);
    QApplication::sendEvent(&target, &press);
}

quint64 Keyboard::clock() const
{
    return clock_ms;
}

bool Keyboard::offerToShortcuts(QWidget& target, const Key& key, bool auto_repeat) const
{
    // What QTest's own key functions call for this step, declared in
    // <QTest>. Their public forms cannot serve: they stamp every event with
    // time 0, never send an auto-repeat press, and add presses of the
    // modifier keys; Qt's window-system interface, the other way into the
    // shortcut map, is private API.
    return !qt_sendShortcutOverrideEvent(&target, static_cast<ulong>(clock_ms), key.key, key.modifiers, key.text,
                                         auto_repeat);
}
