#pragma once

#include "artContract.h"

#include <QObject>
#include <QString>

class QEvent;
class QWidget;

// The application's id: the name of its desktop entry and of its icon.
inline const QString quelvo_app_id = QString::fromLatin1(art::app_id.data(), qsizetype(art::app_id.size()));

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
