#pragma once

class QIcon;

// Finds the application's window icon; without one the window simply has
// none. Decoding it costs milliseconds that the first frame need not wait
// for, so main asks for it after that frame; docks and task bars follow the
// icon when it comes.
class WindowIcon {
public:
    // The icon from the first of the installed icon folders that has it:
    // the package's own (share/icons/hicolor beside share/quelvo, in an
    // installed build), then the hicolor theme's of XDG_DATA_HOME and
    // XDG_DATA_DIRS, absolute paths only. Each size is read from its own
    // path as the game's images are: a regular file only, opened without
    // waiting, its chunks that draw nothing passed over unread, its pixel
    // data no longer than its size may need. A size that is missing or broken is left out
    // without a word; no folder is listed and nothing else is read.
    static QIcon lookUp();
};
