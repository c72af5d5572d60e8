#pragma once

#include <QObject>

class QEvent;
class QIcon;
class QWidget;

// Gives the application its window icon once the window's first frame is
// on the screen; without an icon the window simply has none. Decoding the
// icon costs milliseconds that the first frame need not wait for; docks and
// task bars follow the icon when it comes. Created by main as a Qt child of
// the window, which it watches until then.
class WindowIcon : public QObject {
public:
    explicit WindowIcon(QWidget& window);

    // The icon from the first of the installed icon folders that has it:
    // the package's own (share/icons/hicolor beside share/quelvo, in an
    // installed build), then the hicolor theme's of XDG_DATA_HOME and
    // XDG_DATA_DIRS, absolute paths only. Each size is read from its own
    // path as the game's images are: a regular file only, opened without
    // waiting, read no longer than its pixels may need, and only the chunks
    // that draw pixels decoded. A size that is missing or broken is left out
    // without a word; no folder is listed and nothing else is read.
    static QIcon lookUp();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
