#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

// What of a PNG file reaches the decoder: its header, palette,
// transparency and image data, and nothing else. Text, time, colour
// profiles, animation frames and private chunks draw no pixel that the
// game shows, so they are left out before Qt sees them: none can cost
// memory or time, and read from a file they cost only the bytes skipped.
// The image data must inflate to exactly the rows that the header promises;
// more is refused here, after inflating no more than that. An image in the
// layout of the shipped ones is decoded here too, so that its rows are
// inflated once. Used by the image catalogue on every file it reads.
class PixelBlock;

struct PngPixels {
    QByteArray png;  // a PNG of the kept chunks for Qt's decoder, or empty
    QString refusal; // what is wrong with the file, when refused
    QImage image;    // the pixels, in the layout that is decoded here at once

    // Keeps the pixels of `file`, an image of at most `largest` pixels;
    // those decoded here are put in `block` where it has room.
    static PngPixels of(std::string_view file, QSize largest, PixelBlock* block = nullptr);
    // Reads the file at `path` as the catalogue reads each image: a regular
    // file only, opened without waiting, its chunks in turn up to its end
    // chunk. The chunks that draw nothing are passed over unread, up to
    // most_skipped_bytes; the kept ones may take up to longestFile(largest).
    // Then keeps its pixels as of() does.
    static PngPixels read(const std::string& path, QSize largest, PixelBlock* block = nullptr);
    // A colour profile of a calibrated display and a block of metadata
    // besides, each of a megabyte or more.
    static constexpr std::size_t most_skipped_bytes = std::size_t{4} << 20;
    // The longest file that an image of at most `largest` pixels may be:
    // room for its rows stored at 16 bits a channel, with deflate's and
    // the chunks' overhead, and for a few chunks that draw nothing.
    static std::size_t longestFile(QSize largest);
};
