#pragma once

#include <QObject>

class QEvent;
class QWidget;

// Gives the application its window icon once the window's first frame is
// on the screen: the icons installed beside the data directory
// (share/icons/hicolor next to share/quelvo, each size read from its own
// path), or else the icon theme's; without either the window simply has
// none. Decoding the icon costs milliseconds that the first frame need not
// wait for; docks and task bars follow the icon when it comes. Created by
// main as a Qt child of the window, which it watches until then.
class WindowIcon : public QObject {
public:
    explicit WindowIcon(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
