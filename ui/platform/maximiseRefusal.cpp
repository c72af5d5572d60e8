#include "maximiseRefusal.h"

#include <QEvent>
#include <QTimer>
#include <QWidget>

MaximiseRefusal::MaximiseRefusal(QWidget& watched)
    : QObject(&watched)
    , window(watched)
{
    window.installEventFilter(this);
}

bool MaximiseRefusal::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &window)
        return false;
    if (event->type() == QEvent::WindowStateChange && window.isMaximized() && !refusing) {
        // Asked back before it has drawn the maximised frame that it
        // acknowledged, mutter 43 sometimes left the window in the corner.
        refusing = true;
        window.update();
    } else if (event->type() == QEvent::UpdateRequest && refusing) {
        // The window paints and hands the frame to the compositor once
        // this event is done.
        QTimer::singleShot(0, this, &MaximiseRefusal::leaveMaximised);
    }
    return false;
}

void MaximiseRefusal::leaveMaximised()
{
    if (!refusing)
        return;
    refusing = false;
    // Leaving the state sends a state change again, no longer maximised.
    window.setWindowState(window.windowState() & ~Qt::WindowMaximized);
}
