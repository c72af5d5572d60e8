#pragma once

class QWidget;

// Shows the screens' overlays (the notices and the end texts) so that a
// screen reader can read them again while they are up. Qt's bridge tells a
// reader only that an overlay starts showing, not that it is visible again,
// and a reader that looked at the overlay while it was hidden keeps it as
// not visible. An overlay that comes up is therefore given a new accessible
// object, whose states the reader reads afresh. Nothing accessible is made
// while no reader listens. Used by the menu and the game screen.
class OverlayShow {
public:
    static void show(QWidget& overlay);
    // As above, for a reader that listens or not.
    static void show(QWidget& overlay, bool reader_listening);
};
