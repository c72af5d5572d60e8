#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QtGlobal>

#include <map>
#include <optional>

class QKeyEvent;

// Decides, from the window system's key times, which key presses reach the
// objects it is installed on as an event filter. A key held down is one
// press: Return's repeats never reach them, and after startAfresh no key's
// repeats do until some key is pressed afresh. After matchEnded presses are
// held back for a moment, repeats for good, and a modifier pressed alone
// counts when it is let go. A screen reader's own keys are kept back
// before they come here, by ReaderKeyGate. Owned by the screen that
// installs it.
class KeyTiming : public QObject {
    Q_OBJECT

public:
    explicit KeyTiming(QObject* parent = nullptr);

    // The watched screen starts anew (a board reset): keys that are down
    // now repeat into nothing until some key is pressed afresh.
    void startAfresh();
    // The press being handled ended a match. Until startAfresh, presses
    // within game::end_guard_ms of it and every repeat are dropped, and a
    // modifier pressed alone reaches the screen when it is let go, unless
    // another key came in between (the Ctrl of Ctrl+Q).
    void matchEnded();

    // A press that a held key sent again: Qt says so, or the X server's
    // repeat reached Qt as a release and a press at the same time, which a
    // person cannot do (Qt pairs them only when both are already queued).
    bool isRepeat(const QKeyEvent& press) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool dropsPress(const QKeyEvent& press);
    bool tooSoonAfterTheEnd(const QKeyEvent& press) const;
    void releaseHeldModifier(QObject* watched, const QKeyEvent& release);

    // Window-system time (ms) of each key's latest release, by Qt key code.
    std::map<int, quint64> released_at;
    bool awaiting_fresh_press = false;
    // Time of the latest press seen; the match that ends ends with it.
    quint64 last_press_at = 0;
    bool match_over = false;
    quint64 match_ended_at = 0;
    // Started at the end of a match, for keys that carry no time of their own.
    QElapsedTimer since_match_end;
    std::optional<int> held_modifier;
    bool passing_held_modifier = false;
};
