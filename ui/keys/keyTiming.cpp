#include "keyTiming.h"

#include "gameNumbers.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace {

bool isReturnKey(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Keys that only change what the others type.
bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return true;
    default:
        return false;
    }
}

} // namespace

KeyTiming::KeyTiming(QObject* parent)
    : QObject(parent)
{
}

void KeyTiming::startAfresh()
{
    awaiting_fresh_press = true;
    match_over = false;
    held_modifier.reset();
}

void KeyTiming::matchEnded()
{
    match_over = true;
    match_ended_at = last_press_at;
    since_match_end.start();
    held_modifier.reset();
}

bool KeyTiming::isRepeat(const QKeyEvent& press) const
{
    if (press.isAutoRepeat())
        return true;
    // Copies of key events that carry no time (Qt's bridge to screen
    // readers posts such) tell nothing here.
    if (press.timestamp() == 0)
        return false;
    const auto release = released_at.find(press.key());
    return release != released_at.end() && release->second == press.timestamp();
}

bool KeyTiming::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyRelease: {
        const auto& release = static_cast<const QKeyEvent&>(*event);
        if (release.timestamp() != 0)
            released_at[release.key()] = release.timestamp();
        if (match_over && held_modifier == release.key() && !release.isAutoRepeat())
            releaseHeldModifier(watched, release);
        return false;
    }
    case QEvent::ShortcutOverride: {
        // Offered first for every press, also one that a window shortcut
        // then takes (the Q of Ctrl+Q): a held modifier was part of it.
        auto& press = static_cast<QKeyEvent&>(*event);
        if (press.key() != held_modifier)
            held_modifier.reset();
        // A repeat of Return takes no window shortcut either: claimed here,
        // it comes back as a key press, which is then dropped.
        if (isReturnKey(press.key()) && isRepeat(press)) {
            press.accept();
            return true;
        }
        return false;
    }
    case QEvent::KeyPress:
        return !passing_held_modifier && dropsPress(static_cast<const QKeyEvent&>(*event));
    default:
        return false;
    }
}

bool KeyTiming::dropsPress(const QKeyEvent& press)
{
    const bool repeat = isRepeat(press);
    if (match_over) {
        if (repeat || tooSoonAfterTheEnd(press))
            return true;
        if (isModifierKey(press.key())) {
            held_modifier = press.key();
            return true;
        }
        held_modifier.reset();
    } else if (repeat && (awaiting_fresh_press || isReturnKey(press.key()))) {
        return true;
    }
    if (!repeat)
        awaiting_fresh_press = false;
    last_press_at = press.timestamp();
    return false;
}

bool KeyTiming::tooSoonAfterTheEnd(const QKeyEvent& press) const
{
    // Window-system times say when each key went down, however late a busy
    // machine handles it. Time that runs backwards (another source of
    // events, a clock that wrapped) never locks the keyboard. Keys without
    // a time of their own are timed as handled.
    if (press.timestamp() == 0 || match_ended_at == 0)
        return since_match_end.isValid() && since_match_end.elapsed() < game::end_guard_ms;
    const long long since = static_cast<long long>(press.timestamp()) - static_cast<long long>(match_ended_at);
    return since >= 0 && since < game::end_guard_ms;
}

void KeyTiming::releaseHeldModifier(QObject* watched, const QKeyEvent& release)
{
    // The modifier reaches the screen as a press, now that it has been let
    // go without another key.
    held_modifier.reset();
    QKeyEvent press(QEvent::KeyPress, release.key(), release.modifiers(), release.text());
    press.setTimestamp(release.timestamp());
    passing_held_modifier = true;
    QCoreApplication::sendEvent(watched, &press);
    passing_held_modifier = false;
}
