#include "overlayShow.h"

#include <QAccessible>
#include <QWidget>

void OverlayShow::show(QWidget& overlay)
{
    show(overlay, QAccessible::isActive());
}

void OverlayShow::show(QWidget& overlay, bool reader_listening)
{
    // Showing an overlay that is up changes nothing, for a reader too.
    if (reader_listening && overlay.isHidden()) {
        // Qt gives each new object an id, and so a path on the bus, never
        // used before; it builds the new one as it tells the reader of the
        // showing.
        if (QAccessibleInterface* shown_before = QAccessible::queryAccessibleInterface(&overlay))
            QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(shown_before));
    }
    overlay.show();
}
