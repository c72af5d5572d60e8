#include "pngPixels.h"

#include <zlib.h>

#include <array>
#include <cstdint>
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

struct Header {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int pixel_bits = 0;
    bool interlaced = false;
};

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
    return {QByteArray(), std::move(why)};
}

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
    QByteArray png;
    png.reserve(static_cast<qsizetype>(file.size()));
    png.append(signature.data(), static_cast<qsizetype>(signature.size()));
    std::optional<Header> header;
    std::vector<std::string_view> image_data;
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
        png.append(chunk.data(), static_cast<qsizetype>(chunk.size()));
        if (type == "IDAT")
            image_data.push_back(data);
        if (type == "IEND")
            break;
    }

    switch (inflateCounting(image_data, inflatedSize(*header))) {
    case Inflated::as_promised:
        return {png, QString()};
    case Inflated::more:
        return refused(QStringLiteral("os dados da imagem descompactam em mais do que os seus %1 × %2 pixels precisam")
                           .arg(header->width)
                           .arg(header->height));
    case Inflated::unreadable:
        break;
    }
    return refused(unreadable_message);
}
