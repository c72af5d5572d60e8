#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

class QWidget;

// Closes the window when the X server destroys it from outside (xdotool
// windowclose, a client killing it), which Qt alone would not notice: the
// window could never be shown again, so the run ends as a close by the
// window manager ends it. Other platforms send no X events, and the filter
// then does nothing. A Qt child of the window that it watches.
class XDestroyFilter : public QObject, private QAbstractNativeEventFilter {
public:
    // Installed on the application at once; removed when it is destroyed.
    explicit XDestroyFilter(QWidget& watched);

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

    QWidget& window; // the parent
};
