#include "pngPixels.h"

#include "regularFile.h"

#include <libdeflate.h>
#include <zlib.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace {

constexpr std::string_view signature("\x89PNG\r\n\x1a\n", 8);
constexpr std::size_t length_and_type = 8;
constexpr std::size_t crc_size = 4;
constexpr std::uint32_t longest_chunk = 0x7FFFFFFF;
constexpr std::size_t header_length = 13;

// Room for the chunks that draw nothing and are dropped: a colour profile,
// a few lines of text, the time, the pixel density, as editors write them.
constexpr std::size_t dropped_chunks_room = 64 * 1024;
// Deflate stores incompressible rows with a few bytes of overhead; the rest
// of the factor is room for image data split into many small chunks.
constexpr std::size_t stored_rows_factor = 2;
constexpr int deepest_pixel_bits = 4 * 16; // four channels of 16 bits

// The chunks that decide what is drawn.
constexpr std::array<std::string_view, 5> kept_chunks{"IHDR", "PLTE", "tRNS", "IDAT", "IEND"};

const QString unreadable_message = QStringLiteral("não é uma imagem PNG legível");
// As the decoder built into Qt is reported failing on a checksum or a filter.
const QString damaged_message = QStringLiteral("a imagem PNG está danificada ou incompleta");

struct Header {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int pixel_bits = 0;
    bool interlaced = false;
    int colour_type = 0;
    int depth = 0;
};

constexpr int rgba_colour_type = 6;
constexpr int rgba_pixel_bits = 32;
constexpr int rgba_bytes = 4;
constexpr int palette_colour_type = 3;
constexpr int palette_depth = 8;
constexpr std::size_t palette_entry_bytes = 3;
constexpr std::size_t most_palette_entries = 256;
// What Qt's decoder draws for an index past the palette's colours.
constexpr QRgb past_the_palette = 0xFF000000;

std::uint32_t bigEndian(std::string_view bytes)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[i]);
    return value;
}

// Bits per pixel of a valid pair of bit depth and colour type; 0 otherwise.
int pixelBits(int depth, int colour_type)
{
    const bool byte_depth = depth == 8 || depth == 16;
    const bool small_depth = depth == 1 || depth == 2 || depth == 4;
    switch (colour_type) {
    case 0: // grey
        return byte_depth || small_depth ? depth : 0;
    case 2: // red, green, blue
        return byte_depth ? 3 * depth : 0;
    case 3: // palette
        return small_depth || depth == 8 ? depth : 0;
    case 4: // grey and alpha
        return byte_depth ? 2 * depth : 0;
    case 6: // red, green, blue and alpha
        return byte_depth ? 4 * depth : 0;
    default:
        return 0;
    }
}

std::optional<Header> readHeader(std::string_view data)
{
    if (data.size() != header_length)
        return std::nullopt;
    Header header;
    header.width = bigEndian(data.substr(0, 4));
    header.height = bigEndian(data.substr(4, 4));
    const int depth = static_cast<unsigned char>(data[8]);
    const int colour_type = static_cast<unsigned char>(data[9]);
    const int compression = static_cast<unsigned char>(data[10]);
    const int filter = static_cast<unsigned char>(data[11]);
    const int interlace = static_cast<unsigned char>(data[12]);
    header.pixel_bits = pixelBits(depth, colour_type);
    header.interlaced = interlace == 1;
    header.colour_type = colour_type;
    header.depth = depth;
    if (header.width == 0 || header.height == 0 || header.width > longest_chunk || header.height > longest_chunk
        || header.pixel_bits == 0 || compression != 0 || filter != 0 || interlace > 1)
        return std::nullopt;
    return header;
}

// One row of `width` pixels as the image data holds it: a filter byte, then
// the pixels packed into bytes.
std::uint64_t rowBytes(std::uint64_t width, int pixel_bits)
{
    return 1 + (width * static_cast<std::uint64_t>(pixel_bits) + 7) / 8;
}

// Bytes that the image data inflates to: every row of the image, or of each
// of the seven interlacing passes that holds any pixel.
std::uint64_t inflatedSize(const Header& header)
{
    if (!header.interlaced)
        return header.height * rowBytes(header.width, header.pixel_bits);
    struct Pass {
        std::uint32_t x0, y0, dx, dy;
    };
    constexpr std::array<Pass, 7> passes{
        Pass{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    std::uint64_t total = 0;
    for (const Pass& pass : passes) {
        if (header.width <= pass.x0 || header.height <= pass.y0)
            continue;
        const std::uint64_t width = (header.width - pass.x0 + pass.dx - 1) / pass.dx;
        const std::uint64_t height = (header.height - pass.y0 + pass.dy - 1) / pass.dy;
        total += height * rowBytes(width, header.pixel_bits);
    }
    return total;
}

enum class Inflated { as_promised, more, unreadable };

// Inflates the image data into a scratch buffer only to count it, and stops
// as soon as it holds more than `expected` bytes. Nothing may follow the end
// of the stream.
Inflated inflateParts(z_stream& stream, const std::vector<std::string_view>& parts, std::uint64_t expected)
{
    std::array<Bytef, 16 * 1024> scratch;
    std::uint64_t produced = 0;
    bool ended = false;
    // One pass more than there are parts, with no input: inflate may still
    // hold output that did not fit the scratch buffer.
    for (std::size_t i = 0; i <= parts.size(); ++i) {
        const std::string_view part = i < parts.size() ? parts[i] : std::string_view();
        if (ended) {
            if (!part.empty())
                return Inflated::more;
            continue;
        }
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(part.data()));
        stream.avail_in = static_cast<uInt>(part.size());
        bool output_full = true;
        while (!ended && (stream.avail_in > 0 || output_full)) {
            stream.next_out = scratch.data();
            stream.avail_out = static_cast<uInt>(scratch.size());
            const int status = inflate(&stream, Z_NO_FLUSH);
            output_full = stream.avail_out == 0;
            produced += scratch.size() - stream.avail_out;
            if (produced > expected)
                return Inflated::more;
            if (status == Z_BUF_ERROR)
                break; // nothing more without more input
            if (status != Z_OK && status != Z_STREAM_END)
                return Inflated::unreadable;
            ended = status == Z_STREAM_END;
        }
        if (ended && stream.avail_in > 0)
            return Inflated::more;
    }
    return ended && produced == expected ? Inflated::as_promised : Inflated::unreadable;
}

Inflated inflateCounting(const std::vector<std::string_view>& parts, std::uint64_t expected)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK)
        return Inflated::unreadable;
    const Inflated outcome = inflateParts(stream, parts, expected);
    inflateEnd(&stream);
    return outcome;
}

// One decompressor for each decoding thread: it holds the tables of a
// deflate block, some 10 KB, made once rather than for every image.
libdeflate_decompressor& decompressor()
{
    struct Owned {
        libdeflate_decompressor* held = libdeflate_alloc_decompressor();
        ~Owned() { libdeflate_free_decompressor(held); }
    };
    thread_local const Owned owned;
    if (!owned.held)
        throw std::bad_alloc();
    return *owned.held;
}

// Inflates the image data into `rows`, which has room for `expected`
// bytes: the rows themselves, decoded once, the stream's own
// checksum checked. The same outcomes as inflateCounting. libdeflate
// inflates the whole stream at once and sums it with vector instructions:
// the 151 images at start-up in 23.0 instead of 33.5 million instructions
// (zlib's inflate 14.8 M and its checksum 4.9 M of them; libdeflate's
// both 5.0 M), and start-up on one core 1.30 instead of 1.36 times the
// label window (27.4 and 28.7 ms), on two 1.12 instead of 1.14 (21 rounds).
Inflated inflateInto(const std::vector<std::string_view>& parts, unsigned char* rows, std::uint64_t expected)
{
    std::string joined;
    std::string_view stream = parts.empty() ? std::string_view() : parts.front();
    if (parts.size() > 1) {
        for (std::string_view part : parts)
            joined.append(part);
        stream = joined;
    }
    std::size_t read = 0;
    switch (
        libdeflate_zlib_decompress_ex(&decompressor(), stream.data(), stream.size(), rows, expected, &read, nullptr)) {
    case LIBDEFLATE_SUCCESS: return read == stream.size() ? Inflated::as_promised : Inflated::more;
    case LIBDEFLATE_INSUFFICIENT_SPACE: return Inflated::more;
    default: return Inflated::unreadable;
    }
}

unsigned char paeth(unsigned char left, unsigned char up, unsigned char up_left)
{
    const int estimate = left + up - up_left;
    const int to_left = std::abs(estimate - left);
    const int to_up = std::abs(estimate - up);
    const int to_up_left = std::abs(estimate - up_left);
    if (to_left <= to_up && to_left <= to_up_left)
        return left;
    return to_up <= to_up_left ? up : up_left;
}

// out[i] = row[i] + above[i] for each byte, eight bytes at a time, the
// carry out of each byte kept from the next: most rows of the shipped images
// take the filter that adds the row above, and the byte loop, which the
// compiler does not widen at -O2, took 13.1 million instructions of them:
// start-up 144.9 instead of 153.9 million, on one core 1.47 instead of 1.51
// times the label window (37.2 and 37.9 ms, 21 rounds).
void addBytes(const unsigned char* row, const unsigned char* above, unsigned char* out, std::size_t bytes)
{
    constexpr std::uint64_t high_bits = 0x8080808080808080u;
    std::size_t i = 0;
    for (; i + sizeof(std::uint64_t) <= bytes; i += sizeof(std::uint64_t)) {
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        std::memcpy(&a, row + i, sizeof a);
        std::memcpy(&b, above + i, sizeof b);
        const std::uint64_t sum = ((a & ~high_bits) + (b & ~high_bits)) ^ ((a ^ b) & high_bits);
        std::memcpy(out + i, &sum, sizeof sum);
    }
    for (; i < bytes; ++i)
        out[i] = static_cast<unsigned char>(row[i] + above[i]);
}

// out[i] = row[i] + out[i - 4] for each byte after the first pixel, a pixel
// at a time: the rows of the RGBA images that take the pixel to the left,
// 0.47 instead of 0.94 million instructions at start-up.
void addLeftPixels(const unsigned char* row, unsigned char* out, std::size_t bytes)
{
    constexpr std::uint32_t high_bits = 0x80808080u;
    std::uint32_t left = 0;
    std::memcpy(&left, out, sizeof left);
    for (std::size_t i = rgba_bytes; i < bytes; i += rgba_bytes) {
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, row + i, sizeof pixel);
        left = ((pixel & ~high_bits) + (left & ~high_bits)) ^ ((pixel ^ left) & high_bits);
        std::memcpy(out + i, &left, sizeof left);
    }
}

// The artwork generator gives the rows of its RGBA images (those of more
// than 256 colours, or opaque) only the filters that add the row above or
// the pixel to the left: the 151 images at start-up in 16.1 instead of 23.0
// million instructions, when Qt's writer chose the Paeth filter for many
// rows (the filters 8.8 M of them, now 2.0 M).
// Undoes one row's filter: `row` as the image data holds it, `out` the row
// of pixels, `above` the row of pixels above it (null for the first row);
// false for a filter that PNG does not define. The loops are plain so that
// the compiler may widen them.
// `step` is the bytes of one pixel. `out` may be `row` itself.
bool unfilter(unsigned char filter, const unsigned char* row, unsigned char* out, const unsigned char* above,
              std::size_t bytes, std::size_t step)
{
    static const std::array<unsigned char, 1> none{};
    const auto up = [above](std::size_t i) -> unsigned { return above ? above[i] : none[0]; };
    switch (filter) {
    case 0:
        if (out != row)
            std::copy_n(row, bytes, out);
        return true;
    case 1: // sub
        std::copy_n(row, std::min(step, bytes), out);
        if (step == rgba_bytes && bytes % rgba_bytes == 0)
            addLeftPixels(row, out, bytes);
        else
            for (std::size_t i = step; i < bytes; ++i)
                out[i] = static_cast<unsigned char>(row[i] + out[i - step]);
        return true;
    case 2: // up
        if (!above)
            return unfilter(0, row, out, above, bytes, step);
        else
            addBytes(row, above, out, bytes);
        return true;
    case 3: // average
        for (std::size_t i = 0; i < bytes; ++i) {
            const unsigned left = i >= step ? out[i - step] : 0;
            out[i] = static_cast<unsigned char>(row[i] + ((left + up(i)) >> 1));
        }
        return true;
    case 4: // Paeth
        // With nothing above, the pixel to the left, as sub.
        if (!above)
            return unfilter(1, row, out, above, bytes, step);
        // The first pixel has nothing to its left: the byte above. Then no
        // byte asks where it is: the 151 images in 67.8 instead of 72.7
        // million instructions.
        for (std::size_t i = 0; i < std::min(step, bytes); ++i)
            out[i] = static_cast<unsigned char>(row[i] + above[i]);
        for (std::size_t i = step; i < bytes; ++i)
            out[i] = static_cast<unsigned char>(row[i] + paeth(out[i - step], above[i], above[i - step]));
        return true;
    default: return false;
    }
}

// Each kept chunk's checksum, over its type and data, as the decoder checks
// them.
bool checksumsHold(const std::vector<std::string_view>& chunks)
{
    for (std::string_view chunk : chunks) {
        const std::string_view typed = chunk.substr(4, chunk.size() - 4 - crc_size);
        const std::uint32_t sum = libdeflate_crc32(0, typed.data(), typed.size());
        if (sum != bigEndian(chunk.substr(chunk.size() - crc_size)))
            return false;
    }
    return true;
}

bool kept(std::string_view type)
{
    for (std::string_view name : kept_chunks)
        if (type == name)
            return true;
    return false;
}

bool isLetter(char byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
}

PngPixels refused(QString why)
{
    return {QByteArray(), std::move(why), QImage()};
}

PngPixels moreThanItsPixels(const Header& header)
{
    return refused(QStringLiteral("os dados da imagem descompactam em mais do que os seus %1 × %2 pixels precisam")
                       .arg(header.width)
                       .arg(header.height));
}

std::string_view typeOf(std::string_view chunk)
{
    return chunk.substr(4, 4);
}

std::string_view dataOf(std::string_view chunk)
{
    return chunk.substr(length_and_type, chunk.size() - length_and_type - crc_size);
}

// The layouts of the shipped images, decoded here in one inflate: 8-bit
// red, green, blue and alpha, or 8-bit indices into a palette of at most
// 256 colours with or without their transparency; not interlaced; nothing
// kept but the header, the palette and its transparency, one run of image
// data and the end. Every other layout goes to Qt's decoder after the
// inflate that counts its rows.
enum class Layout { rgba, palette, other };

bool paletteFits(std::string_view palette, const std::string_view* transparency)
{
    const std::size_t entries = palette.size() / palette_entry_bytes;
    return palette.size() % palette_entry_bytes == 0 && entries >= 1 && entries <= most_palette_entries
        && (!transparency || (!transparency->empty() && transparency->size() <= entries));
}

Layout layoutOf(const Header& header, const std::vector<std::string_view>& chunks)
{
    if (header.interlaced)
        return Layout::other;
    const bool rgba = header.colour_type == rgba_colour_type && header.pixel_bits == rgba_pixel_bits;
    const bool palette = header.colour_type == palette_colour_type && header.depth == palette_depth;
    if (!rgba && !palette)
        return Layout::other;
    std::size_t i = 1; // past the header
    if (palette) {
        if (chunks.size() < 3 || typeOf(chunks[i]) != "PLTE")
            return Layout::other;
        const std::string_view colours = dataOf(chunks[i++]);
        const std::string_view transparency = dataOf(chunks[i]);
        const bool transparent = typeOf(chunks[i]) == "tRNS";
        if (!paletteFits(colours, transparent ? &transparency : nullptr))
            return Layout::other;
        i += transparent ? 1 : 0;
    }
    while (i < chunks.size() && typeOf(chunks[i]) == "IDAT")
        ++i;
    if (i + 1 != chunks.size() || typeOf(chunks[i]) != "IEND")
        return Layout::other;
    return rgba ? Layout::rgba : Layout::palette;
}

// The kept chunks as a PNG for Qt's decoder.
QByteArray forQt(const std::vector<std::string_view>& chunks)
{
    std::size_t size = signature.size();
    for (std::string_view chunk : chunks)
        size += chunk.size();
    QByteArray png;
    png.reserve(static_cast<qsizetype>(size));
    png.append(signature.data(), static_cast<qsizetype>(signature.size()));
    for (std::string_view chunk : chunks)
        png.append(chunk.data(), static_cast<qsizetype>(chunk.size()));
    return png;
}

// The rows inflated once and unfiltered into an image of their bytes
// (Format_RGBA8888), which the screens' format takes as Qt's decoder's
// image does, pixel for pixel; the same checks made: the image data as promised,
// every checksum, every row's filter. The 151 images took 81.7 instead of
// 129.3 million instructions at start-up, when the rows were inflated to be
// counted and again in Qt's decoder; start-up on one core went from 1.76 to
// 1.50 times the label window (42.8 and 36.6 ms, medians of 21 rounds).
PngPixels decodeRgba(const Header& header, const std::vector<std::string_view>& chunks,
                     const std::vector<std::string_view>& image_data)
{
    const std::uint64_t expected = inflatedSize(header);
    const auto rows = std::make_unique_for_overwrite<unsigned char[]>(expected);
    switch (inflateInto(image_data, rows.get(), expected)) {
    case Inflated::as_promised: break;
    case Inflated::more: return moreThanItsPixels(header);
    case Inflated::unreadable: return refused(unreadable_message);
    }
    if (!checksumsHold(chunks))
        return refused(damaged_message);
    // The bytes of each pixel in the file's order, unfiltered straight into
    // the image's rows.
    QImage image(static_cast<int>(header.width), static_cast<int>(header.height), QImage::Format_RGBA8888);
    if (image.isNull())
        throw std::bad_alloc();
    const std::size_t row_bytes = std::size_t{header.width} * rgba_bytes;
    const unsigned char* above = nullptr;
    unsigned char* pixels = image.bits();
    for (std::uint32_t y = 0; y < header.height; ++y) {
        const unsigned char* row = rows.get() + y * (row_bytes + 1);
        unsigned char* out = pixels + y * static_cast<std::size_t>(image.bytesPerLine());
        if (!unfilter(row[0], row + 1, out, above, row_bytes, rgba_bytes))
            return refused(damaged_message);
        above = out;
    }
    return {QByteArray(), QString(), std::move(image)};
}

// The palette's colours with their transparency, premultiplied as the
// screens draw them; the entries past the palette are never drawn.
std::array<QRgb, most_palette_entries> colourTable(std::string_view palette, std::string_view transparency)
{
    std::array<QRgb, most_palette_entries> colours{};
    const auto byte = [](std::string_view bytes, std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    for (std::size_t i = 0; i < palette.size() / palette_entry_bytes; ++i) {
        const int alpha = i < transparency.size() ? byte(transparency, i) : 0xFF;
        colours[i] = qPremultiply(
            qRgba(byte(palette, 3 * i), byte(palette, 3 * i + 1), byte(palette, 3 * i + 2), alpha));
    }
    return colours;
}

// out[x] = colours[indices[x]] for `count` pixels; the highest index met.
// Four at a time, two maxima apart: the palette images at start-up in
// 4.8 instead of 6.1 million instructions, with the rows' addresses taken
// once (QImage::scanLine checked and detached for every row: 0.45 M).
unsigned char lookUp(const unsigned char* indices, std::size_t count,
                     const std::array<QRgb, most_palette_entries>& colours, QRgb* out)
{
    unsigned char even = 0;
    unsigned char odd = 0;
    std::size_t x = 0;
    for (; x + 4 <= count; x += 4) {
        const unsigned char a = indices[x];
        const unsigned char b = indices[x + 1];
        const unsigned char c = indices[x + 2];
        const unsigned char d = indices[x + 3];
        even = std::max({even, a, c});
        odd = std::max({odd, b, d});
        out[x] = colours[a];
        out[x + 1] = colours[b];
        out[x + 2] = colours[c];
        out[x + 3] = colours[d];
    }
    for (; x < count; ++x) {
        even = std::max(even, indices[x]);
        out[x] = colours[indices[x]];
    }
    return std::max(even, odd);
}

// Palette rows inflated once, unfiltered in place and looked up straight
// into the pixel format that the screens draw (premultiplied ARGB32), with
// the checks of decodeRgba. A file that fails a check of Qt's own after its
// image data inflated as promised (a chunk's checksum, a row's filter, an
// index past the palette) goes to Qt's decoder, which decides as before:
// it drops a transparency chunk whose checksum is wrong, for one. The
// artwork generator writes palette images wherever their colours fit, 286
// of the 300 files: the 151 images at start-up in 33.5 instead of 68.0
// million instructions (to the first frame 106.1 instead of 140.7 M), and
// start-up on one core 1.32 instead of 1.51 times the label window (27.7
// and 30.3 ms, 21 rounds).
PngPixels decodePalette(const Header& header, const std::vector<std::string_view>& chunks,
                        const std::vector<std::string_view>& image_data)
{
    const std::uint64_t expected = inflatedSize(header);
    const auto rows = std::make_unique_for_overwrite<unsigned char[]>(expected);
    switch (inflateInto(image_data, rows.get(), expected)) {
    case Inflated::as_promised: break;
    case Inflated::more: return moreThanItsPixels(header);
    case Inflated::unreadable: return refused(unreadable_message);
    }
    const auto qtDecides = [&chunks] { return PngPixels{forQt(chunks), QString(), QImage()}; };
    if (!checksumsHold(chunks))
        return qtDecides();
    const std::string_view palette = dataOf(chunks[1]);
    const std::string_view transparency = typeOf(chunks[2]) == "tRNS" ? dataOf(chunks[2]) : std::string_view();
    const std::array<QRgb, most_palette_entries> colours = colourTable(palette, transparency);
    QImage image(static_cast<int>(header.width), static_cast<int>(header.height), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        throw std::bad_alloc();
    const std::size_t width = header.width;
    unsigned char highest = 0;
    const unsigned char* above = nullptr;
    unsigned char* pixels = image.bits();
    for (std::uint32_t y = 0; y < header.height; ++y) {
        unsigned char* row = rows.get() + y * (width + 1);
        if (!unfilter(row[0], row + 1, row + 1, above, width, 1))
            return qtDecides();
        auto* out = reinterpret_cast<QRgb*>(pixels + y * static_cast<std::size_t>(image.bytesPerLine()));
        highest = std::max(highest, lookUp(row + 1, width, colours, out));
        above = row + 1;
    }
    if (highest >= palette.size() / palette_entry_bytes)
        return qtDecides();
    return {QByteArray(), QString(), std::move(image)};
}

// An ancillary chunk that the decoder never sees: a type of four letters,
// the first in lower case, and not one of the kept ones (tRNS).
bool passedOver(std::string_view type)
{
    return isLetter(type[0]) && isLetter(type[1]) && isLetter(type[2]) && isLetter(type[3]) && type[0] >= 'a'
        && !kept(type);
}

// A file's bytes in turn through a small buffer, so that thousands of small
// chunks cost few system calls; long runs are skipped with lseek, unread.
class ChunkReader {
public:
    ChunkReader(int descriptor, std::size_t stated_size)
        : file(descriptor)
        , stated(stated_size)
        , buffer(std::make_unique_for_overwrite<char[]>(buffer_size))
    {
    }

    // The next `count` bytes, at most a buffer's; shorter at the file's end.
    std::string_view peek(std::size_t count)
    {
        if (end - begin < count) {
            std::copy(buffer.get() + begin, buffer.get() + end, buffer.get());
            end -= begin;
            begin = 0;
            while (end < count && fillOnce(buffer.get() + end, buffer_size - end, end)) {}
        }
        return {buffer.get() + begin, std::min(count, end - begin)};
    }

    // Appends the next `count` bytes to `out`; false at the file's end.
    bool take(std::size_t count, std::string& out)
    {
        const std::size_t buffered = std::min(count, end - begin);
        out.append(buffer.get() + begin, buffered);
        begin += buffered;
        std::size_t got = buffered;
        const std::size_t start = out.size();
        out.resize(start + (count - buffered));
        std::size_t filled = 0;
        while (got < count && fillOnce(out.data() + start + filled, count - got, filled))
            got = buffered + filled;
        out.resize(start + filled);
        return got == count;
    }

    // Passes over the next `count` bytes; false when the file is shorter.
    bool skip(std::size_t count)
    {
        const std::size_t buffered = std::min(count, end - begin);
        begin += buffered;
        const std::size_t rest = count - buffered;
        if (rest == 0)
            return true;
        const off_t at = ::lseek(file, static_cast<off_t>(rest), SEEK_CUR);
        return at >= 0 && static_cast<std::size_t>(at) <= stated;
    }

private:
    static constexpr std::size_t buffer_size = 64 * 1024;

    // One read into `to`; false at the end or on an error.
    bool fillOnce(char* to, std::size_t room, std::size_t& filled)
    {
        for (;;) {
            const ssize_t got = ::read(file, to, room);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false;
            filled += static_cast<std::size_t>(got);
            return true;
        }
    }

    int file;
    std::size_t stated;
    std::unique_ptr<char[]> buffer;
    std::size_t begin = 0;
    std::size_t end = 0;
};

} // namespace

std::size_t PngPixels::longestFile(QSize largest)
{
    const Header deepest{static_cast<std::uint32_t>(largest.width()), static_cast<std::uint32_t>(largest.height()),
                         deepest_pixel_bits, false};
    return signature.size() + stored_rows_factor * inflatedSize(deepest) + dropped_chunks_room;
}

PngPixels PngPixels::of(std::string_view file, QSize largest)
{
    if (file.substr(0, signature.size()) != signature)
        return refused(unreadable_message);
    std::optional<Header> header;
    std::vector<std::string_view> image_data;
    std::vector<std::string_view> kept_chunks_seen;
    std::size_t at = signature.size();
    for (;;) {
        if (file.size() - at < length_and_type)
            return refused(unreadable_message); // cut short before its end chunk
        const std::uint32_t length = bigEndian(file.substr(at, 4));
        const std::string_view type = file.substr(at + 4, 4);
        if (length > longest_chunk || file.size() - at - length_and_type < std::size_t{length} + crc_size
            || !isLetter(type[0]) || !isLetter(type[1]) || !isLetter(type[2]) || !isLetter(type[3]))
            return refused(unreadable_message);
        const std::string_view data = file.substr(at + length_and_type, length);
        const std::string_view chunk = file.substr(at, length_and_type + length + crc_size);
        at += chunk.size();

        if (!header) {
            if (type != "IHDR" || !(header = readHeader(data)))
                return refused(unreadable_message);
            if (header->width > static_cast<std::uint32_t>(largest.width())
                || header->height > static_cast<std::uint32_t>(largest.height()))
                return refused(QStringLiteral("tem %1 × %2 pixels; no máximo %3 × %4 é o esperado")
                                   .arg(header->width)
                                   .arg(header->height)
                                   .arg(largest.width())
                                   .arg(largest.height()));
        } else if (type == "IHDR") {
            return refused(unreadable_message);
        }
        if (!kept(type)) {
            // A chunk that the decoder must understand, and does not.
            if (type[0] >= 'A' && type[0] <= 'Z')
                return refused(unreadable_message);
            continue;
        }
        kept_chunks_seen.push_back(chunk);
        if (type == "IDAT")
            image_data.push_back(data);
        if (type == "IEND")
            break;
    }

    switch (layoutOf(*header, kept_chunks_seen)) {
    case Layout::rgba: return decodeRgba(*header, kept_chunks_seen, image_data);
    case Layout::palette: return decodePalette(*header, kept_chunks_seen, image_data);
    case Layout::other: break;
    }
    switch (inflateCounting(image_data, inflatedSize(*header))) {
    case Inflated::as_promised: return {forQt(kept_chunks_seen), QString(), QImage()};
    case Inflated::more: return moreThanItsPixels(*header);
    case Inflated::unreadable:
        break;
    }
    return refused(unreadable_message);
}

PngPixels PngPixels::read(const std::string& path, QSize largest)
{
    const RegularFile file = RegularFile::open(path);
    if (file.refusal() != RegularFile::Refusal::none)
        return refused(QString::fromStdString(file.reason()));
    const std::size_t most_kept = longestFile(largest);
    ChunkReader in(file.descriptor(), file.statedSize());
    std::string kept;
    std::size_t skipped = 0;
    if (in.take(signature.size(), kept)) {
        for (;;) {
            const std::string_view header = in.peek(length_and_type);
            if (header.size() < length_and_type)
                break; // cut short: of() says so
            const std::uint64_t whole = std::uint64_t{bigEndian(header)} + length_and_type + crc_size;
            const std::string_view type = header.substr(4, 4);
            if (passedOver(type)) {
                skipped += whole;
                if (skipped > most_skipped_bytes)
                    return refused(QString::fromStdString(RegularFile::tooLarge(most_skipped_bytes).reason())
                                   + QStringLiteral(" em blocos que não desenham nada"));
                if (!in.skip(whole))
                    break;
                continue;
            }
            // One byte past the bound shows that the file holds more.
            const std::size_t room = most_kept - std::min(most_kept, kept.size());
            if (!in.take(static_cast<std::size_t>(std::min<std::uint64_t>(whole, room + 1)), kept))
                break;
            if (kept.size() > most_kept)
                return refused(QString::fromStdString(RegularFile::tooLarge(most_kept).reason()));
            if (type == "IEND")
                break;
        }
    }
    return of(kept, largest);
}
