#include "windowPlacement.h"

#include "frameSizeHints.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>

#include <algorithm>

void keepOnScreen(QWidget& window)
{
    if (!window.isVisible())
        return;
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        // Where the window declares its size with the frame that Qt 6.4
        // draws (GNOME's mutter 43 then keeps a growing window on the
        // output itself), the window stays the one surface, placed and
        // active. Elsewhere it is mapped anew, to be placed anew: mutter 48
        // with Qt 6.8 would leave the grown window running off the output.
        if (declareFrameSize(window))
            return;
        window.hide();
        window.show();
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
