#pragma once

class QWidget;

// Keeps a shown top-level window on its screen after it has grown. On X
// the window moves up or left just as far as it must to lie on the
// screen's available area, and not at all when it already does (a window
// manager may have seen to that). A Wayland client cannot place its
// window; the compositor places a window when it is mapped, so there the
// window is mapped anew at its new size, unless the session is GNOME's and
// the window has declared its size with the frame that Qt 6.4 draws
// (declareFrameSize): mutter then keeps the growing window on the output,
// and mapping anew would leave Qt taking the window for an inactive one.
// A hidden window is left alone.
void keepOnScreen(QWidget& window);
