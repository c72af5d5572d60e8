#include "windowPlacement.h"

#include "frameSizeHints.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QtGlobal>

#include <algorithm>

namespace {

// GNOME's session names itself so, alone or with others ("ubuntu:GNOME").
bool inGnomeSession()
{
    const QStringList desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(u':', Qt::SkipEmptyParts);
    return desktops.contains(QLatin1String("GNOME"), Qt::CaseInsensitive);
}

} // namespace

void keepOnScreen(QWidget& window)
{
    if (!window.isVisible())
        return;
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        // In GNOME, where the window declares its size with the frame that
        // Qt 6.4 draws, mutter 43 keeps the growing window on the output
        // itself, and the window stays the one surface, placed and active.
        // Elsewhere it is mapped anew, to be placed anew: weston keeps the
        // window's corner and lets it grow off the bottom of the output,
        // and mutter 48 with Qt 6.8 would as well.
        if (inGnomeSession() && declareFrameSize(window))
            return;
        window.hide();
        window.show();
        declareFrameSize(window);
        return;
    }
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = window.frameGeometry();
    // The frame's corner, pulled back onto the area where the frame would
    // leave it at the right or the bottom, and never above or left of it.
    const int left = std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
    const int top = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
    if (left != frame.left() || top != frame.top())
        window.move(left, top);
}
