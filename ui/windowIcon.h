#pragma once

#include <QObject>
#include <QString>

class QEvent;
class QWidget;

// The application's id: the name of its desktop entry and of its icon.
inline const QString quelvo_app_id = QStringLiteral("io.github.quelvo.Quelvo");

// Gives the application its window icon once the window's first frame is
// on the screen: the icon theme's, or else the one installed beside the
// data directory (share/icons/hicolor next to share/quelvo); without
// either the window simply has none. Reading the theme's index costs
// several milliseconds that the first frame need not wait for; docks and
// task bars follow the icon when it comes. Created by main as a Qt child
// of the window, which it watches until then.
class WindowIcon : public QObject {
public:
    explicit WindowIcon(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
