#include "pngSurgery.h"

#include <QImage>
#include <QtEndian>

#include <zlib.h>

#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace png_surgery {
namespace {

constexpr qsizetype signature_size = 8;
constexpr std::uint64_t mebibyte = 1 << 20;

struct Chunk {
    QByteArray type;
    qsizetype start; // of its length field
    qsizetype end;   // after its checksum
    QByteArray data;
};

// Walks the file from the end of the signature. A chunk is 4 bytes of length, 4 of type, the data
// and 4 of checksum, so an IHDR with its 13 bytes runs from 8 to 33. A file cut short leaves
// another type than IEND last, and throws.
std::vector<Chunk> chunksOf(const QByteArray& png)
{
    std::vector<Chunk> chunks;
    for (qsizetype at = signature_size; at + 12 <= png.size();) {
        const auto length = static_cast<qsizetype>(qFromBigEndian<quint32>(png.constData() + at));
        chunks.push_back({png.mid(at + 4, 4), at, at + 12 + length, png.mid(at + 8, length)});
        at += 12 + length;
    }
    if (chunks.empty() || chunks.back().type != "IEND")
        throw std::runtime_error("not a whole PNG file");
    return chunks;
}

// PNG's lengths and checksums, and the checksum that ends a zlib stream, are all stored with the
// highest byte first.
void put32(QByteArray& out, std::uint32_t value)
{
    char bytes[4];
    qToBigEndian(value, bytes);
    out.append(bytes, 4);
}

// Deflates `size` bytes made by `fill` a mebibyte at a time, flushed with
// `flush` at the end: raw deflate when `raw`, else with zlib's header.
template <typename Fill>
QByteArray deflated(std::uint64_t size, Fill fill, int flush, bool raw)
{
    z_stream stream{};
    // Negative window bits leave out zlib's header and its closing checksum. Z_RLE looks only for
    // repeats of the byte just before, which is quick and suits long runs of one byte.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, raw ? -15 : 15, 9, Z_RLE) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    QByteArray out;
    std::vector<Bytef> piece(mebibyte);
    std::vector<Bytef> output(mebibyte + 1024);
    // The second condition lets a size of 0 in once, so that the flush still happens; the break at
    // the end then leaves, since `done` stays 0.
    for (std::uint64_t done = 0; done < size || done == 0;) {
        const std::uint64_t length = std::min<std::uint64_t>(mebibyte, size - done);
        fill(piece.data(), done, length);
        done += length;
        stream.next_in = piece.data();
        stream.avail_in = static_cast<uInt>(length);
        // Only the last piece carries the flush: 2.5 MiB go in as 1, 1 and 0.5 MiB, the first two
        // with Z_NO_FLUSH.
        const int mode = done == size ? flush : Z_NO_FLUSH;
        // A full output buffer may mean that more is waiting, so deflate is called again until it
        // leaves room.
        do {
            stream.next_out = output.data();
            stream.avail_out = static_cast<uInt>(output.size());
            deflate(&stream, mode);
            out.append(reinterpret_cast<const char*>(output.data()),
                       static_cast<qsizetype>(output.size() - stream.avail_out));
        } while (stream.avail_out == 0);
        if (size == 0)
            break;
    }
    // After Z_SYNC_FLUSH the stream is not finished, but its state is freed all the same; what was
    // put out ends without a last block, ready for more blocks behind it.
    deflateEnd(&stream);
    return out;
}

QByteArray deflatedZeros(std::uint64_t size, int flush, bool raw)
{
    return deflated(size, [](Bytef* piece, std::uint64_t, std::uint64_t length) { std::fill_n(piece, length, 0); },
                    flush, raw);
}

// Expects one whole zlib stream. The loop also ends when the input runs out early, as inflate then
// makes no progress and reports an error; only Z_STREAM_END is accepted.
QByteArray inflated(const QByteArray& compressed)
{
    z_stream stream{};
    inflateInit(&stream);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    QByteArray out;
    std::vector<Bytef> output(mebibyte);
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = output.data();
        stream.avail_out = static_cast<uInt>(output.size());
        status = inflate(&stream, Z_NO_FLUSH);
        out.append(reinterpret_cast<const char*>(output.data()),
                   static_cast<qsizetype>(output.size() - stream.avail_out));
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        throw std::runtime_error("image data that does not inflate");
    return out;
}

// Zero bytes as final raw deflate blocks that need no earlier data, and
// their checksum: made once for each size and spliced behind any rows. A
// stretch of 16 MiB is deflated once and repeated, each copy ending on a
// byte boundary, so that a gibibyte costs no more than the stretch.
struct ZeroTail {
    QByteArray blocks;
    // Of the zero bytes alone, counted from Adler-32's initial value, as adler32_combine needs it
    // for a second part.
    uLong adler;
};

constexpr std::uint64_t stretch = 16 * mebibyte;

// Covers one stretch at most, since a larger size is cut down to 16 MiB; zeroTail combines the
// sums of longer runs. A size of 0 gives the initial value, 1.
uLong zerosAdler(std::uint64_t size)
{
    const std::vector<Bytef> zeros(static_cast<std::size_t>(std::min(size, stretch)), 0);
    return adler32(adler32(0, nullptr, 0), zeros.data(), static_cast<uInt>(zeros.size()));
}

// The lock is held while a tail is made, so that threads asking for the same size make it once.
// The reference stays valid because a std::map does not move its elements when others are added,
// and nothing is erased here.
const ZeroTail& zeroTail(std::uint64_t size)
{
    static std::mutex guard;
    static std::map<std::uint64_t, ZeroTail> made;
    const std::lock_guard lock(guard);
    if (auto found = made.find(size); found != made.end())
        return found->second;
    // 40 MiB make two copies of the stretch and a rest of 8 MiB. None of these may hold a block
    // marked as last, or a decoder would stop there and not reach what follows.
    const std::uint64_t copies = size / stretch;
    const std::uint64_t rest = size % stretch;
    const QByteArray stretch_blocks = copies > 0 ? deflatedZeros(stretch, Z_SYNC_FLUSH, true) : QByteArray();
    const uLong stretch_adler = copies > 0 ? zerosAdler(stretch) : 0;
    ZeroTail tail{QByteArray(), adler32(0, nullptr, 0)};
    for (std::uint64_t copy = 0; copy < copies; ++copy) {
        tail.blocks += stretch_blocks;
        tail.adler = adler32_combine(tail.adler, stretch_adler, static_cast<z_off_t>(stretch));
    }
    tail.blocks += deflatedZeros(rest, Z_SYNC_FLUSH, true);
    // The combination needs the length of the second part. With a rest of 0 it leaves the sum as
    // it was.
    tail.adler = adler32_combine(tail.adler, zerosAdler(rest), static_cast<z_off_t>(rest));
    tail.blocks += deflatedZeros(0, Z_FINISH, true); // the last block, empty
    return made.emplace(size, std::move(tail)).first->second;
}

} // namespace

QByteArray chunk(const char* type, const QByteArray& data)
{
    QByteArray out;
    put32(out, static_cast<std::uint32_t>(data.size()));
    // The checksum covers the type and the data but not the length, so these two are joined first.
    // Exactly four bytes of `type` are read.
    const QByteArray named = QByteArray(type, 4) + data;
    out += named;
    put32(out, static_cast<std::uint32_t>(
                   crc32(0, reinterpret_cast<const Bytef*>(named.constData()), static_cast<uInt>(named.size()))));
    return out;
}

QByteArray textBomb(std::uint64_t inflated_bytes, bool international)
{
    // PNG keeps compressed text as a complete zlib stream, hence the header and Z_FINISH.
    const QByteArray text = deflated(
        inflated_bytes, [](Bytef* piece, std::uint64_t, std::uint64_t length) { std::fill_n(piece, length, ' '); },
        Z_FINISH, false);
    // keyword, its end, then for iTXt the compression flag and two empty
    // tags, and the compression method.
    if (international)
        return chunk("iTXt", QByteArray("Comment\0\1\0\0\0", 12) + text);
    // The length is spelled out because the literal holds zero bytes, where a plain conversion
    // would stop: 7 letters, the keyword's end and the method make 9. The iTXt form adds the flag
    // and two more ends, 12.
    return chunk("zTXt", QByteArray("Comment\0\0", 9) + text);
}

QByteArray withChunks(const QByteArray& png, const QByteArray& chunks, Where where)
{
    const std::vector<Chunk> all = chunksOf(png);
    qsizetype at = -1;
    for (const Chunk& part : all) {
        if (part.type != "IDAT")
            continue;
        // Before the image data, the first IDAT fixes the place and later ones leave it alone;
        // after it, each IDAT moves the place to its own end, so that the last one counts. PNG
        // allows nothing between IDAT chunks.
        if (at < 0 || where == Where::after_image_data)
            at = where == Where::before_image_data ? part.start : part.end;
    }
    if (at < 0)
        throw std::runtime_error("a PNG file without image data");
    QByteArray out = png;
    return out.insert(at, chunks);
}

QByteArray withImageDataTail(const QByteArray& png, std::uint64_t tail_bytes)
{
    const std::vector<Chunk> all = chunksOf(png);
    // The IDAT chunks are slices of a single zlib stream, cut anywhere, so they are joined before
    // inflating.
    QByteArray compressed;
    for (const Chunk& part : all)
        if (part.type == "IDAT")
            compressed += part.data;
    const QByteArray rows = inflated(compressed);
    const ZeroTail& tail = zeroTail(tail_bytes);

    // The rows end on a byte boundary in blocks that are not the last; the
    // tail's blocks follow, and the checksum covers both.
    QByteArray data = deflated(
        static_cast<std::uint64_t>(rows.size()),
        [&rows](Bytef* piece, std::uint64_t from, std::uint64_t length) {
            std::copy_n(rows.constData() + from, length, piece);
        },
        Z_SYNC_FLUSH, false);
    data += tail.blocks;
    const uLong rows_adler =
        adler32(adler32(0, nullptr, 0), reinterpret_cast<const Bytef*>(rows.constData()), static_cast<uInt>(rows.size()));
    // The stream's closing checksum is written by hand, because the deflate call for the rows was
    // not finished and never saw the tail.
    put32(data, static_cast<std::uint32_t>(adler32_combine(rows_adler, tail.adler, static_cast<z_off_t>(tail_bytes))));

    QByteArray out = png.left(signature_size);
    bool written = false;
    for (const Chunk& part : all) {
        // Other chunks are copied byte for byte. The new image data stands where the first IDAT
        // was, and further IDAT chunks are dropped, as their data is already in it.
        if (part.type != "IDAT")
            out += png.mid(part.start, part.end - part.start);
        else if (!written) {
            out += chunk("IDAT", data);
            written = true;
        }
    }
    return out;
}

QByteArray withRows(const QByteArray& png, const std::function<void(QByteArray&)>& change)
{
    const std::vector<Chunk> all = chunksOf(png);
    QByteArray compressed;
    for (const Chunk& part : all)
        if (part.type == "IDAT")
            compressed += part.data;
    QByteArray rows = inflated(compressed);
    change(rows);
    const QByteArray data = deflated(
        static_cast<std::uint64_t>(rows.size()),
        [&rows](Bytef* piece, std::uint64_t from, std::uint64_t length) {
            std::copy_n(rows.constData() + from, length, piece);
        },
        Z_FINISH, false);
    QByteArray out = png.left(signature_size);
    bool written = false;
    for (const Chunk& part : all) {
        if (part.type != "IDAT")
            out += png.mid(part.start, part.end - part.start);
        else if (!written) {
            out += chunk("IDAT", data);
            written = true;
        }
    }
    return out;
}

namespace {

// Rows of `bytes` bytes, `step` bytes a pixel, each filtered with y % 5.
QByteArray everyFilter(const QImage& pixels, int bytes, int step)
{
    QByteArray rows;
    QByteArray above(bytes, '\0');
    for (int y = 0; y < pixels.height(); ++y) {
        const auto* row = reinterpret_cast<const unsigned char*>(pixels.constScanLine(y));
        const auto* up = reinterpret_cast<const unsigned char*>(above.constData());
        const int filter = y % 5;
        rows += static_cast<char>(filter);
        for (int i = 0; i < bytes; ++i) {
            const int left = i >= step ? row[i - step] : 0;
            const int up_left = i >= step ? up[i - step] : 0;
            const int estimate = left + up[i] - up_left;
            const int to_left = std::abs(estimate - left), to_up = std::abs(estimate - up[i]),
                      to_up_left = std::abs(estimate - up_left);
            const int paeth = to_left <= to_up && to_left <= to_up_left ? left : to_up <= to_up_left ? up[i] : up_left;
            const int predicted[] = {0, left, up[i], (left + up[i]) / 2, paeth};
            rows += static_cast<char>((row[i] - predicted[filter]) & 0xFF);
        }
        above = QByteArray(reinterpret_cast<const char*>(row), bytes);
    }
    return rows;
}

QByteArray compressedRows(const QByteArray& rows)
{
    return deflated(
        static_cast<std::uint64_t>(rows.size()),
        [&rows](Bytef* piece, std::uint64_t from, std::uint64_t length) {
            std::copy_n(rows.constData() + from, length, piece);
        },
        Z_FINISH, false);
}

QByteArray headerOf(const QImage& pixels, const char* layout)
{
    QByteArray header;
    put32(header, static_cast<std::uint32_t>(pixels.width()));
    put32(header, static_cast<std::uint32_t>(pixels.height()));
    return header + QByteArray(layout, 5);
}

const Chunk& firstOf(const std::vector<Chunk>& all, const char* type)
{
    for (const Chunk& part : all)
        if (part.type == type)
            return part;
    throw std::runtime_error(std::string("a PNG file without ") + type);
}

} // namespace

QByteArray paletteWithEveryFilter(const QImage& image, int transparent_entries)
{
    const QImage pixels = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
    QByteArray colours;
    QByteArray alphas;
    for (int i = 0; i < pixels.colorCount(); ++i) {
        const QRgb colour = pixels.color(i);
        for (const int channel : {qRed(colour), qGreen(colour), qBlue(colour)})
            colours += static_cast<char>(channel);
        if (i < transparent_entries)
            alphas += static_cast<char>(qAlpha(colour));
    }
    const QByteArray rows = everyFilter(pixels, pixels.width(), 1);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", headerOf(pixels, "\x08\x03\x00\x00\x00"))
        + chunk("PLTE", colours) + (alphas.isEmpty() ? QByteArray() : chunk("tRNS", alphas))
        + chunk("IDAT", compressedRows(rows)) + chunk("IEND", {});
}

QByteArray withChunkData(const QByteArray& png, const char* type, const QByteArray& data)
{
    const std::vector<Chunk> all = chunksOf(png);
    const Chunk& part = firstOf(all, type);
    return png.left(part.start) + chunk(type, data) + png.mid(part.end);
}

QByteArray withWrongChecksum(const QByteArray& png, const char* type)
{
    const std::vector<Chunk> all = chunksOf(png);
    const Chunk& part = firstOf(all, type);
    QByteArray out = png;
    out[part.end - 1] = static_cast<char>(out[part.end - 1] ^ 1);
    return out;
}

QByteArray chunkData(const QByteArray& png, const char* type)
{
    for (const Chunk& part : chunksOf(png))
        if (part.type == type)
            return part.data;
    return {};
}

QByteArray rgbaWithEveryFilter(const QImage& image)
{
    const QImage pixels = image.convertToFormat(QImage::Format_RGBA8888);
    const QByteArray rows = everyFilter(pixels, pixels.width() * 4, 4);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", headerOf(pixels, "\x08\x06\x00\x00\x00"))
        + chunk("IDAT", compressedRows(rows)) + chunk("IEND", {});
}

QByteArray interlaced(const QImage& image)
{
    // This format holds red, green, blue and alpha in that byte order on every CPU, which is PNG's
    // order, so pixels can be copied four bytes at a time.
    const QImage pixels = image.convertToFormat(QImage::Format_RGBA8888);
    struct Pass {
        int x0, y0, dx, dy;
    };
    // First column, first row and steps of Adam7's seven passes. A 3 by 3 image gives 1 pixel in
    // the first pass, none in the second and third, then 1, 2, 2 and 3: all 9, each once.
    const Pass passes[] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
    QByteArray rows;
    for (const Pass& pass : passes) {
        // A pass without columns has no rows in the file either; without this skip, each of its
        // rows would leave a stray filter byte and shift all that follows.
        if (pass.x0 >= pixels.width())
            continue;
        for (int y = pass.y0; y < pixels.height(); y += pass.dy) {
            rows += '\0'; // no filter
            const char* line = reinterpret_cast<const char*>(pixels.constScanLine(y));
            for (int x = pass.x0; x < pixels.width(); x += pass.dx)
                rows.append(line + 4 * x, 4);
        }
    }
    QByteArray header;
    put32(header, static_cast<std::uint32_t>(pixels.width()));
    put32(header, static_cast<std::uint32_t>(pixels.height()));
    header += QByteArray("\x08\x06\x00\x00\x01", 5); // 8 bits, RGBA, deflate, filters, Adam7
    const QByteArray data = deflated(
        static_cast<std::uint64_t>(rows.size()),
        [&rows](Bytef* piece, std::uint64_t from, std::uint64_t length) {
            std::copy_n(rows.constData() + from, length, piece);
        },
        Z_FINISH, false);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", data) + chunk("IEND", {});
}

} // namespace png_surgery
