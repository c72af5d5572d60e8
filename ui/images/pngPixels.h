#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

#include <cstddef>
#include <string_view>

// What of a PNG file reaches the decoder: its header, palette,
// transparency and image data, and nothing else. Text, time, colour
// profiles, animation frames and private chunks draw no pixel that the
// game shows, so they are left out before Qt sees them: none can cost
// memory or time. The image data must inflate to exactly the rows that the
// header promises; more is refused here, after inflating no more than that.
// Used by the image catalogue on every file it has read.
struct PngPixels {
    QByteArray png;  // a PNG of the kept chunks; empty when refused
    QString refusal; // what is wrong with the file, when png is empty

    // Keeps the pixels of `file`, an image of at most `largest` pixels.
    static PngPixels of(std::string_view file, QSize largest);
    // The longest file that an image of at most `largest` pixels may be:
    // room for its rows stored at 16 bits a channel, with deflate's and
    // the chunks' overhead, and for a few chunks that draw nothing.
    static std::size_t longestFile(QSize largest);
};
