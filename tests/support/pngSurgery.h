#pragma once

#include <QByteArray>

class QImage;

#include <cstdint>
#include <functional>

// Hostile PNG files made from a sound one: chunks added where a decoder
// meets them, and image data that runs on past the image. Each keeps the
// file a well-formed PNG, checksums included, so that only what it adds is
// wrong. Shared by the catalogue's tests, the broken-resource table and the
// image fuzz target's seeds.
namespace png_surgery {

// One chunk, its length and checksum included.
QByteArray chunk(const char* type, const QByteArray& data);
// A compressed text chunk (zTXt, or iTXt when `international`) whose text
// inflates to `inflated_bytes` of spaces: a few kilobytes on disk.
QByteArray textBomb(std::uint64_t inflated_bytes, bool international = false);
// The file with `chunks` inserted before its image data, or after it.
enum class Where { before_image_data, after_image_data };
QByteArray withChunks(const QByteArray& png, const QByteArray& chunks, Where where);
// The file with its image data inflated, `tail_bytes` zero bytes added
// after the image's rows, and compressed again as one stream.
QByteArray withImageDataTail(const QByteArray& png, std::uint64_t tail_bytes);

// The file with its image data inflated, the rows changed by `change`
// (each row's filter byte, then its pixels), and compressed again.
QByteArray withRows(const QByteArray& png, const std::function<void(QByteArray&)>& change);

// The image as an 8-bit RGBA PNG whose rows take the five filters in
// turn, row y the filter y % 5, which Qt's writer chooses by itself.
QByteArray rgbaWithEveryFilter(const QImage& image);

// The image as an 8-bit palette PNG of its colours (at most 256, the image
// reduced to them first), rows filtered as rgbaWithEveryFilter's, with a
// transparency chunk for the first `transparent_entries` of them (none for 0).
QByteArray paletteWithEveryFilter(const QImage& image, int transparent_entries);

// The file with the data of its first chunk of `type` replaced by `data`,
// its checksum made anew; or the old data kept and its checksum broken.
QByteArray withChunkData(const QByteArray& png, const char* type, const QByteArray& data);
QByteArray withWrongChecksum(const QByteArray& png, const char* type);
// The data of the first chunk of `type`, empty if none.
QByteArray chunkData(const QByteArray& png, const char* type);

// The image as an interlaced PNG of 8-bit RGBA, which Qt does not write.
QByteArray interlaced(const QImage& image);

} // namespace png_surgery
