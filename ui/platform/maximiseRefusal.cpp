#include "maximiseRefusal.h"

#include <QEvent>
#include <QWidget>

MaximiseRefusal::MaximiseRefusal(QWidget& watched)
    : QObject(&watched)
    , window(watched)
{
    window.installEventFilter(this);
}

bool MaximiseRefusal::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving the state sends this event again, no longer maximised.
    if (watched == &window && event->type() == QEvent::WindowStateChange && window.isMaximized())
        window.setWindowState(window.windowState() & ~Qt::WindowMaximized);
    return false;
}
