#pragma once

class QWidget;

// Tells a Wayland compositor the fixed size of a shown window as the
// compositor measures it, frame included, where Qt draws the frame itself.
// Qt 6.4 declares the size of the content alone as the window's minimum and
// maximum, while the window geometry that it gives covers its title bar and
// borders too; mutter then takes the window for one that must shrink, and
// holds back the placement of a new window until the window has drawn at
// the smaller size, which it never does: the window stayed in the output's
// corner, or under the top bar, until a key made it draw anew. Declared
// again after each mapping, before the first frame, the sizes agree and the
// window is placed at its first frame. Does nothing elsewhere (X, or a
// compositor that draws the frame) and with a Qt that declares the frame.
// Returns whether it declared the size.
bool declareFrameSize(QWidget& window);
