/*
 * Filters the whole application's events, since paints of child widgets count as well, until the
 * first one inside the window.
 */
#include "afterFirstFrame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

AfterFirstFrame::AfterFirstFrame(QWidget& window, std::function<void()> later)
    : QObject(&window)
    , work(std::move(later))
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool AfterFirstFrame::eventFilter(QObject* watched, QEvent* event)
{
    // The whole frame is painted in one go; the work comes after it.
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::Paint && widget && widget->window() == parent()) {
        QCoreApplication::instance()->removeEventFilter(this);
        // Fires after this paint has been handled; with this object as context, it is dropped if
        // the window is destroyed first.
        QTimer::singleShot(0, this, [this] { work(); });
    }
    return QObject::eventFilter(watched, event);
}
