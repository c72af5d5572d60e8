#pragma once

#include <gtest/gtest.h>

class QImage;

// Whether a screen drew exactly the expected pixels. Both images are
// compared in the premultiplied form that a pixmap is painted from: turning
// premultiplied pixels back into straight alpha loses a level here and
// there, differently on each of the CPU paths that Qt may pick, while a
// file premultiplied the way the screens do it matches what they draw
// exactly. Failures name how many pixels differ, the first of them and both
// of its values.
testing::AssertionResult samePixels(const QImage& shown, const QImage& expected);
