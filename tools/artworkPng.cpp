/*
 * Turns a QImage into the bytes of a PNG file, assembled chunk by chunk, with zlib supplying the
 * deflate stream and the checksums. ArtworkPng::encode first collects the image's colours; if they
 * fit a palette and some are not opaque, each pixel becomes a one-byte index, otherwise four RGBA
 * bytes under a filter picked row by row. Both paths build rows of a filter byte followed by
 * pixels and meet in pngOf, which compresses the rows and puts the chunks in order.
 */
#include "artworkPng.h"

#include <QHash>
#include <QImage>
#include <QList>

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <stdexcept>

namespace {

constexpr int most_colours = 256;
constexpr char palette_layout[] = "\x08\x03\x00\x00\x00"; // 8 bits, palette, deflate, filters, not interlaced
constexpr char rgba_layout[] = "\x08\x06\x00\x00\x00";    // 8 bits, red, green, blue and alpha
constexpr int rgba_bytes = 4;
// Each palette row as it is: an index is no number that the filters which
// add neighbours could predict, and the decoder then only copies.
constexpr char no_filter = 0;
constexpr char sub_filter = 1;
constexpr char up_filter = 2;

// Most significant byte first, as PNG wants its integers: 258 is appended as 0, 0, 1, 2.
void appendBigEndian(QByteArray& out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(static_cast<char>(value >> shift & 0xFF));
}

void appendChunk(QByteArray& out, const char* type, const QByteArray& data)
{
    // The length counts the data alone, while the checksum covers the four type bytes as well: an
    // empty IEND has length 0 and a checksum over 4 bytes.
    appendBigEndian(out, static_cast<std::uint32_t>(data.size()));
    const qsizetype typed_from = out.size();
    out.append(type, 4);
    out.append(data);
    const auto* typed = reinterpret_cast<const Bytef*>(out.constData() + typed_from);
    appendBigEndian(out, static_cast<std::uint32_t>(crc32(0, typed, static_cast<uInt>(out.size() - typed_from))));
}

// The colours in the order of the palette: those with any transparency
// first, so that the transparency chunk stops at the last of them, each
// group in the order the rows first show its colours.
QList<QRgb> paletteOf(const QImage& pixels)
{
    QList<QRgb> translucent;
    QList<QRgb> opaque;
    QHash<QRgb, bool> seen;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if (seen.contains(row[x]))
                continue;
            seen.insert(row[x], true);
            (qAlpha(row[x]) == 255 ? opaque : translucent).append(row[x]);
            // The 257th colour ends the scan; the empty list tells encode that one-byte indices
            // cannot hold the image.
            if (seen.size() > most_colours)
                return {};
        }
    }
    return translucent + opaque;
}

QByteArray compressed(const QByteArray& rows)
{
    // On entry length is the room in the buffer, the worst case; compress2 replaces it with the
    // bytes used, to which the array is then cut.
    uLongf length = compressBound(static_cast<uLong>(rows.size()));
    QByteArray out(static_cast<qsizetype>(length), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &length, reinterpret_cast<const Bytef*>(rows.constData()),
                  static_cast<uLong>(rows.size()), Z_BEST_COMPRESSION)
        != Z_OK)
        throw std::runtime_error("zlib could not compress an image's rows");
    out.truncate(static_cast<qsizetype>(length));
    return out;
}

QByteArray headerOf(const QImage& pixels, const char* layout)
{
    QByteArray header;
    appendBigEndian(header, static_cast<std::uint32_t>(pixels.width()));
    appendBigEndian(header, static_cast<std::uint32_t>(pixels.height()));
    return header + QByteArray(layout, 5);
}

QByteArray pngOf(const QByteArray& header, const QByteArray& colours, const QByteArray& alphas, const QByteArray& rows)
{
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    // The palette has to precede the transparency, and both the pixel data. RGBA images pass two
    // empty arrays and get neither chunk.
    if (!colours.isEmpty())
        appendChunk(png, "PLTE", colours);
    if (!alphas.isEmpty())
        appendChunk(png, "tRNS", alphas);
    appendChunk(png, "IDAT", compressed(rows));
    appendChunk(png, "IEND", {});
    return png;
}

QByteArray palettePng(const QImage& pixels, const QList<QRgb>& palette)
{
    QHash<QRgb, char> index_of;
    QByteArray colours;
    QByteArray alphas;
    for (qsizetype i = 0; i < palette.size(); ++i) {
        const QRgb colour = palette[i];
        // Index 200 becomes a negative number where char is signed, but the byte written is still
        // 200.
        index_of.insert(colour, static_cast<char>(i));
        for (const int channel : {qRed(colour), qGreen(colour), qBlue(colour)})
            colours.append(static_cast<char>(channel));
        // Palette entries without an alpha count as opaque, so this list may stop early; that
        // holds because paletteOf puts the translucent colours first.
        if (qAlpha(colour) != 255)
            alphas.append(static_cast<char>(qAlpha(colour)));
    }
    QByteArray rows;
    rows.reserve(static_cast<qsizetype>(pixels.height()) * (pixels.width() + 1));
    for (int y = 0; y < pixels.height(); ++y) {
        rows.append(no_filter);
        const auto* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x)
            rows.append(index_of.value(row[x]));
    }
    return pngOf(headerOf(pixels, palette_layout), colours, alphas, rows);
}

// The sum of the bytes as signed numbers' sizes: the smaller, the better
// deflate tends to pack the row (libpng's choice among filters too).
long weight(const QByteArray& filtered)
{
    long sum = 0;
    // The byte 0xFF counts as 1, not 255, since it stands for a difference of -1.
    for (const char byte : filtered)
        sum += std::abs(static_cast<int>(static_cast<signed char>(byte)));
    return sum;
}

QByteArray rgbaPng(const QImage& image)
{
    const QImage pixels = image.convertToFormat(QImage::Format_RGBA8888);
    const qsizetype bytes = static_cast<qsizetype>(pixels.width()) * rgba_bytes;
    QByteArray rows;
    const unsigned char* above = nullptr;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = pixels.constScanLine(y);
        QByteArray none(reinterpret_cast<const char*>(row), bytes);
        QByteArray sub = none;
        QByteArray up = none;
        for (qsizetype i = 0; i < bytes; ++i) {
            // The first pixel has no left neighbour and stays raw. Differences wrap modulo 256: 3
            // after 5 gives 254, and the decoder's addition wraps back to 3.
            if (i >= rgba_bytes)
                sub[i] = static_cast<char>(row[i] - row[i - rgba_bytes]);
            if (above)
                up[i] = static_cast<char>(row[i] - above[i]);
        }
        const QByteArray* best = &none;
        char filter = no_filter;
        // Strictly less, so a tie keeps the earlier candidate, which is no filter before the left
        // one and the left one before the one above.
        if (weight(sub) < weight(*best)) {
            best = &sub;
            filter = sub_filter;
        }
        if (above && weight(up) < weight(*best)) {
            best = &up;
            filter = up_filter;
        }
        rows.append(filter);
        rows.append(*best);
        above = row;
    }
    return pngOf(headerOf(pixels, rgba_layout), {}, {}, rows);
}

} // namespace

QByteArray ArtworkPng::encode(const QImage& image)
{
    const QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
    // Translucent colours lead the palette, so its first entry tells whether there are any. An
    // empty palette means too many colours, or an image without pixels.
    const QList<QRgb> palette = paletteOf(pixels);
    // An opaque image would lose its alpha channel, which every game image
    // keeps.
    if (palette.isEmpty() || qAlpha(palette.front()) == 255)
        return rgbaPng(pixels);
    return palettePng(pixels, palette);
}
