#pragma once

#include <QObject>

class QEvent;
class QWidget;

// Keeps a window of fixed size out of the maximised state. Where the
// toolkit draws the title bar (Qt on GNOME's Wayland), its maximise button
// is there whatever the window's flags say, and mutter takes the request:
// the window went to the corner of the work area at its own size, and the
// button turned into "restore". The window asks to leave the state as soon
// as it has drawn a frame in it, so the compositor puts it back where it
// was and the button reads "maximise" again. Maximised by anyone else (a
// window manager's own control, a program's request) it goes back just
// the same. A Qt child of the window that it watches.
class MaximiseRefusal : public QObject {
public:
    explicit MaximiseRefusal(QWidget& watched);

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void leaveMaximised();

    QWidget& window;       // the parent
    bool refusing = false; // maximised, and a frame to draw before leaving
};
