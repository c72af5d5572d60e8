#include "xDestroyFilter.h"

#include <QCoreApplication>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdint>

XDestroyFilter::XDestroyFilter(QWidget& watched)
    : QObject(&watched)
    , window(watched)
{
    QCoreApplication::instance()->installNativeEventFilter(this);
}

bool XDestroyFilter::nativeEventFilter(const QByteArray& eventType, void* message, qintptr* /*result*/)
{
    // The event goes on to Qt in every case.
    if (eventType != "xcb_generic_event_t")
        return false;
    // The high bit of the type marks an event sent by another client.
    constexpr std::uint8_t type_bits = 0x7f;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & type_bits) != XCB_DESTROY_NOTIFY)
        return false;
    const auto* destroyed = static_cast<const xcb_destroy_notify_event_t*>(message);
    if (destroyed->window == window.internalWinId())
        window.close();
    return false;
}
