#pragma once

#include <QByteArray>

#include <optional>

class QImage;

// An image as an 8-bit palette PNG: each pixel one byte of an index into at
// most 256 colours of straight alpha, so that the game inflates and checks a
// quarter of the bytes that 8-bit RGBA takes. Written only where it keeps
// every pixel exactly; the same bytes on every run.
class PalettePng {
public:
    // The file, or nothing when the image holds more than 256 colours or
    // none with any transparency.
    static std::optional<QByteArray> encode(const QImage& image);
};
