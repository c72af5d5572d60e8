// The catalogue of images: the files that the screens open, the order in
// which their failures are told, and the checks made on each file before it
// is decoded.

#include "uiFixture.h"

#include "imageCatalogue.h"
#include "imageList.h"
#include "pngPixels.h"
#include "pngSurgery.h"
#include "resourceTree.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QLocale>

#include <functional>
#include <ostream>
#include <stdexcept>

#include <sys/stat.h>

namespace {

using Screen = ImageList::Screen;
using TileSet = ImageList::TileSet;

// Each case breaks files of a copied tree and names the file that the
// catalogue must report, whatever order the images are asked for in.
struct RefusalCase {
    const char* label;
    // Receives the path of the copied images directory and runs before the tree is entered and
    // before the catalogue exists, so the catalogue meets the files already broken.
    std::function<void(const QString& images)> breakIt;
    QString reported; // relative to the resource base
    // Only the words between the colon and the closing full stop of the message; the test puts the
    // rest of the sentence around them.
    QString reason;
    // The ratio handed to the catalogue. A case that breaks an @2x file has to set 2, or the 1x
    // file is opened and the damage goes unseen.
    qreal ratio = 1;
};

// GoogleTest finds this overload by the type of its argument and prints the label when a case
// fails; without it the struct would be shown as raw bytes.
void PrintTo(const RefusalCase& c, std::ostream* out)
{
    *out << c.label;
}

// A failed ASSERT leaves only this helper, not the lambda that called it, and it compiles only
// because the function returns void. The file is flushed and closed when `replacement` goes out of
// scope, so its bytes are on disk once the helper returns.
void replaceWith(const QString& file, const QByteArray& bytes)
{
    QFile::remove(file);
    QFile replacement(file);
    ASSERT_TRUE(replacement.open(QIODevice::WriteOnly));
    replacement.write(bytes);
}

// The format is named to save() instead of being taken from the suffix, which is what lets a case
// put BMP bytes under a .png name.
void replaceWithImage(const QString& file, QSize size, const char* format)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QFile::remove(file);
    ASSERT_TRUE(image.save(file, format));
}

class ImageCatalogueRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ImageCatalogueRefusal, TheFirstBrokenFileInCatalogueOrderIsNamed)
{
    const RefusalCase& c = GetParam();
    const ResourceTree tree(QByteArray(), ResourceTree::Images::copied);
    const QString dir = tree.path();
    c.breakIt(tree.pathOf("images"));
    tree.enter();

    // Built outside the try block: an exception from the constructor would fail the test and not
    // pass for the refusal, which has to come from tileSet() or image().
    ImageCatalogue images(c.ratio);
    // Asked for as the game screen asks: every right tile before any other.
    try {
        images.tileSet(TileSet::right);
        images.tileSet(TileSet::semi_correct);
        // The two tile sets alone would not ask for a wrong tile, a warning or a menu picture.
        // Walking the whole list reaches those too, so a break in any listed file has its chance
        // to be reported.
        for (const auto& entry : ImageList::entries())
            images.image(entry.screen, entry.path);
        // Reached only when nothing threw. Without this line a catalogue that accepted the broken
        // file would pass the test.
        ADD_FAILURE() << "every image was accepted";
    } catch (const std::runtime_error& error) {
        // The whole sentence is compared, path included. The three values go into one arg() call,
        // which fills the places in a single pass, so a percent sign followed by a digit in the
        // directory's name is not taken for another place.
        EXPECT_EQ(QString::fromUtf8(error.what()),
                  QStringLiteral("Não foi possível carregar a imagem %1/%2: %3.").arg(dir, c.reported, c.reason));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ImageCatalogueRefusal,
    ::testing::Values(RefusalCase{"a FIFO",
                                  [](const QString& images) {
                                      const QString fifo = images + "/semi-correct-tile/semi-correct-b.png";
                                      // mkfifo() fails when the name is already taken, so the tile
                                      // has to go first. Opening a FIFO to read normally waits for
                                      // a writer, and there is none here: a catalogue that simply
                                      // opened the path would hang instead of refusing it.
                                      QFile::remove(fifo);
                                      ::mkfifo(QFile::encodeName(fifo).constData(), 0600);
                                  },
                                  "images/semi-correct-tile/semi-correct-b.png", "não é um arquivo comum"},
                      RefusalCase{"a tile one pixel wider than its place",
                                  [](const QString& images) {
                                      // Only the width is over, 86 against 85, while the height
                                      // fits exactly, so a check of the height alone would miss
                                      // it.
                                      replaceWithImage(images + "/wrong-tile/wrong-tile-õ.png", {86, 85}, "PNG");
                                  },
                                  "images/wrong-tile/wrong-tile-õ.png",
                                  "tem 86 × 85 pixels; no máximo 85 × 85 é o esperado"},
                      RefusalCase{"a tile of the @2x set one pixel over twice its place",
                                  [](const QString& images) {
                                      // At ratio 2 the bound doubles from 85 to 170. Here the
                                      // width sits exactly on the bound and the height is one
                                      // over, the reverse of the case before.
                                      replaceWithImage(images + "/wrong-tile/wrong-tile-õ@2x.png", {170, 171}, "PNG");
                                  },
                                  "images/wrong-tile/wrong-tile-õ@2x.png",
                                  "tem 170 × 171 pixels; no máximo 170 × 170 é o esperado", 2},
                      // Empty image data chunks, 256 KiB of them: the bound is on what draws.
                      RefusalCase{"a tile whose image data is longer than its pixels may need",
                                  [](const QString& images) {
                                      const QString tile = images + "/right-tile/right-tile-d.png";
                                      QFile file(tile);
                                      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                                      // An empty chunk still takes 12 bytes: 4 of length, 4 of
                                      // type and 4 of checksum. 256 * 1024 / 12 rounds down to
                                      // 21,845 chunks, or 262,140 bytes, that add no pixel data
                                      // but do lengthen the file.
                                      const QByteArray padded = png_surgery::withChunks(
                                          file.readAll(),
                                          png_surgery::chunk("IDAT", QByteArray()).repeated(256 * 1024 / 12),
                                          png_surgery::Where::before_image_data);
                                      // Closed before replaceWith() removes the file and writes a
                                      // new one under the same name.
                                      file.close();
                                      replaceWith(tile, padded);
                                  },
                                  "images/right-tile/right-tile-d.png",
                                  QStringLiteral("tem mais de %1 bytes")
                                      .arg(QLocale(QLocale::Portuguese, QLocale::Brazil)
                                               .toString(static_cast<qlonglong>(PngPixels::longestFile({85, 85}))))},
                      RefusalCase{"a tile with more text than a file may pass over",
                                  [](const QString& images) {
                                      const QString tile = images + "/right-tile/right-tile-e.png";
                                      QFile file(tile);
                                      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
                                      // The four texts hold 4,194,304 bytes, exactly the figure in
                                      // the message. The 12 bytes that frame each chunk bring them
                                      // to 4,194,352, which is 48 more.
                                      const QByteArray padded = png_surgery::withChunks(
                                          file.readAll(),
                                          png_surgery::chunk("tEXt", QByteArray(1 << 20, 'x')).repeated(4),
                                          png_surgery::Where::before_image_data);
                                      file.close();
                                      replaceWith(tile, padded);
                                  },
                                  "images/right-tile/right-tile-e.png",
                                  QStringLiteral("tem mais de 4.194.304 bytes em blocos que não desenham nada")},
                      RefusalCase{"a later right tile and an earlier semi-correct tile",
                                  [](const QString& images) {
                                      // The right set is asked for first, yet the semi-correct
                                      // tile must be named. In the list the tiles of the letter a
                                      // stand at 34 to 36 and those of ç at 142 to 144, so
                                      // semi-correct-a at 35 comes before right-ç at 142.
                                      replaceWith(images + "/right-tile/right-tile-ç.png", "");
                                      replaceWith(images + "/semi-correct-tile/semi-correct-a.png", "not a picture");
                                  },
                                  "images/semi-correct-tile/semi-correct-a.png", "não é uma imagem PNG legível"},
                      RefusalCase{"a BMP named .png is not read",
                                  [](const QString& images) {
                                      // At 72 × 72 the picture fits its 85 × 85 place, so its size
                                      // cannot be the reason for the refusal; its contents are.
                                      replaceWithImage(images + "/right-tile/right-tile-b.png", {72, 72}, "BMP");
                                  },
                                  "images/right-tile/right-tile-b.png", "não é uma imagem PNG legível"}));

// A missing @2x file is no refusal: its 1x file stands in, at its size.
TEST(ImageCatalogueHighDensity, AMissingTwoTimesFileIsReplacedByItsOneTimesFile)
{
    const ResourceTree tree(QByteArray(), ResourceTree::Images::copied);
    const QString missing = ImageList::tilePath(TileSet::right, QStringLiteral("ç"));
    // Asserted because a remove() that found nothing would mean that the name was wrong and that
    // no file is missing from the tree. The 1x file stays where it is.
    ASSERT_TRUE(QFile::remove(tree.pathOf(ImageList::fileFor(missing, 2))));
    tree.enter();

    ImageCatalogue images(2);
    const ImageSet right = images.tileSet(TileSet::right);
    const QPixmap& stand_in = right.at(QStringLiteral("ç"));
    // A ratio of 1 makes the pixmap's pixels and its size on screen the same, so the next check
    // can compare it directly with the 1x file.
    EXPECT_EQ(stand_in.devicePixelRatio(), 1);
    EXPECT_EQ(stand_in.size(), QImage(tree.pathOf(missing)).size());
    const QPixmap& neighbour = right.at(QStringLiteral("õ"));
    EXPECT_EQ(neighbour.devicePixelRatio(), 2);
    EXPECT_EQ(neighbour.deviceIndependentSize().toSize(), stand_in.size());
    for (const auto& entry : ImageList::entries())
        EXPECT_NO_THROW(images.image(entry.screen, entry.path)) << entry.path.toStdString();
}

// --- What reaches the decoder ---

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives an empty array and no failure here; the mistake shows up
    // later, in what the test makes of those bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QString title_file = ResourceTree::sourceImages() + QStringLiteral("/title.png");
// The largest size allowed for the title, not its own size. The title is 404 × 80 and fits;
// doubled to 808 × 160 it does not, which one of the refusals below relies on.
constexpr QSize title_place{440, 90};

ImageCatalogue::Decoded decodePng(const QByteArray& png, QSize largest = title_place)
{
    // The view borrows the array's bytes and carries their length, since a PNG contains zero bytes
    // that would cut short a plain C string. The array outlives the call, as the view requires.
    return ImageCatalogue::decodePng(std::string_view(png.constData(), static_cast<std::size_t>(png.size())), largest);
}

QImage premultiplied(const QImage& image)
{
    // QImage's equality also compares the format, so an expected image has to be brought to the
    // decoder's format first. Premultiplying turns the colour of a fully transparent pixel to
    // zero, so differences hidden under alpha 0 do not count.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QByteArray pngOf(const QImage& image)
{
    // Declared before the buffer that writes into it, so that it is destroyed after it.
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return png;
}

// A picture with every alpha and many colours, in the form asked for.
QImage picture(QSize size, QImage::Format format)
{
    // The new image's pixels are uninitialised; the two loops set each of them. Alpha follows x *
    // y + 40: the pixel at (43, 5) gives 255, and the one at (8, 27) gives 256, which wraps to 0.
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgba(x * 7 % 256, y * 13 % 256, (x + y) * 5 % 256, (x * y + 40) % 256));
    return format == QImage::Format_Indexed8 ? image.convertToFormat(format, Qt::ThresholdDither)
                                             : image.convertToFormat(format);
}

// Files that the decoder must draw exactly as Qt draws them on its own:
// every pixel layout, and text chunks that it no longer sees.
struct SoundFile {
    const char* label;
    std::function<QByteArray()> make;
    std::function<QImage()> expected; // what Qt makes of the pixels
};

void PrintTo(const SoundFile& c, std::ostream* out)
{
    *out << c.label;
}

SoundFile layout(const char* label, QImage::Format format)
{
    // Both sides encode the same computed picture, and Qt's reading of those bytes is the measure.
    // The width of 61 is no multiple of 8, so a row of one-bit pixels ends with three unused bits
    // in its eighth byte.
    return {label, [format] { return pngOf(picture({61, 29}, format)); },
            [format] { return QImage::fromData(pngOf(picture({61, 29}, format)), "PNG"); }};
}

SoundFile interlaced(const char* label, QSize size)
{
    // Compared with the picture itself and not with Qt's reading of the file. The small sizes try
    // the edges of the seven passes: in a 1 × 1 image only the first pass holds a pixel.
    return {label, [size] { return png_surgery::interlaced(picture(size, QImage::Format_ARGB32)); },
            [size] { return picture(size, QImage::Format_ARGB32); }};
}

SoundFile titleWith(const char* label, bool international, png_surgery::Where where)
{
    return {label,
            [international, where] {
                // One chunk is built from a size of 7 MiB and repeated forty times. The expected
                // image is the untouched title, so the added chunks must change no pixel and cause
                // no refusal.
                const QByteArray bomb = png_surgery::textBomb(7 << 20, international);
                return png_surgery::withChunks(bytesOf(title_file), bomb.repeated(40), where);
            },
            [] { return QImage(title_file); }};
}

template <typename Case>
std::string labelOf(const ::testing::TestParamInfo<Case>& file)
{
    // Becomes part of the test's name, so a label used with this function has to be unique in its
    // suite and made of letters, digits and underscores. The refusal cases above, whose labels
    // contain spaces, do without it.
    return file.param.label;
}

class SoundPng : public ::testing::TestWithParam<SoundFile> {};

TEST_P(SoundPng, IsDrawnAsQtDrawsItsPixels)
{
    const ImageCatalogue::Decoded decoded = decodePng(GetParam().make());
    ASSERT_TRUE(decoded.error.isEmpty()) << decoded.error.toStdString();
    EXPECT_EQ(decoded.image, premultiplied(GetParam().expected()));
}

INSTANTIATE_TEST_SUITE_P(
    Files, SoundPng,
    ::testing::Values(
        layout("rgba", QImage::Format_ARGB32), layout("rgb", QImage::Format_RGB888),
        layout("rgba_16_bits", QImage::Format_RGBA64), layout("grey", QImage::Format_Grayscale8),
        layout("grey_16_bits", QImage::Format_Grayscale16), layout("palette", QImage::Format_Indexed8),
        layout("one_bit", QImage::Format_Mono), interlaced("interlaced_1x1", {1, 1}),
        interlaced("interlaced_7x5", {7, 5}), interlaced("interlaced_13x9", {13, 9}),
        interlaced("interlaced_72x72", {72, 72}),
        SoundFile{"rgba_with_every_filter",
                  [] {
                      // The picture goes in as pixels and must come out the same, so the expected
                      // side needs no decoder. PNG chooses a filter, 0 to 4, for each row
                      // separately.
                      return png_surgery::rgbaWithEveryFilter(picture({61, 29}, QImage::Format_ARGB32));
                  },
                  [] {
                      return picture({61, 29}, QImage::Format_ARGB32);
                  }},
        SoundFile{"title_with_every_filter", [] { return png_surgery::rgbaWithEveryFilter(QImage(title_file)); },
                  [] { return QImage(title_file); }},
        titleWith("title_with_forty_compressed_texts", false, png_surgery::Where::before_image_data),
        titleWith("title_with_forty_international_texts", true, png_surgery::Where::before_image_data),
        titleWith("title_with_forty_texts_after_its_image_data", false, png_surgery::Where::after_image_data)),
    labelOf<SoundFile>);

// The shipped artwork, at both ratios, as Qt's own decoder draws it.
TEST(ImageCatalogueDecoding, EveryShippedImageIsDrawnAsQtDrawsIt)
{
    QDirIterator files(ResourceTree::sourceImages(), {QStringLiteral("*.png")}, QDir::Files,
                       QDirIterator::Subdirectories);
    int compared = 0;
    while (files.hasNext()) {
        const QString file = files.next();
        // A bound far above the images' own places, so that this test is about pixels and not
        // about size.
        const ImageCatalogue::Decoded decoded = decodePng(bytesOf(file), {1000, 1000});
        // A refused file stops the whole test, while a difference in pixels on the next line is
        // recorded and the walk goes on.
        ASSERT_TRUE(decoded.error.isEmpty()) << file.toStdString() << ": " << decoded.error.toStdString();
        EXPECT_EQ(decoded.image, premultiplied(QImage(file))) << file.toStdString();
        ++compared;
    }
    // Without the count, a wrong directory would leave the loop with nothing to compare and the
    // test would pass. The number has to change whenever artwork is added or removed.
    EXPECT_EQ(compared, 300);
}

// Files that the decoder never sees, each with the reason given.
struct RefusedFile {
    const char* label;
    std::function<QByteArray()> make;
    QString reason;
};

void PrintTo(const RefusedFile& c, std::ostream* out)
{
    *out << c.label;
}

// The title with its image data's chunks replaced by `data`.
QByteArray titleWithImageData(const QByteArray& data)
{
    const QByteArray title = bytesOf(title_file);
    // A chunk's type follows its four-byte length, so the chunk starts 4 bytes before the letters.
    // Everything from the first IDAT up to IEND is replaced by one chunk.
    const qsizetype start = title.indexOf("IDAT") - 4;
    const qsizetype end = title.indexOf("IEND") - 4;
    return title.left(start) + png_surgery::chunk("IDAT", data) + title.mid(end);
}

QByteArray titleImageData()
{
    const QByteArray title = bytesOf(title_file);
    const qsizetype at = title.indexOf("IDAT");
    // Reads the length as four big-endian bytes by way of hexadecimal: 00 00 20 00 becomes
    // "00002000", which is 8192. Only the first IDAT chunk is returned, so the cases built on this
    // need the title to hold its image data in one chunk.
    return title.mid(at + 4, title.mid(at - 4, 4).toHex().toLongLong(nullptr, 16));
}

const QString unreadable = QStringLiteral("não é uma imagem PNG legível");
// In the tables below this goes with a wrong chunk checksum, an unknown row filter or a malformed
// palette. `unreadable` goes with a broken chunk structure or compressed stream.
const QString damaged = QStringLiteral("a imagem PNG está danificada ou incompleta");
// Contains the title's own size, so it has to follow if the title is redrawn at another one.
const QString too_much = QStringLiteral("os dados da imagem descompactam em mais do que os seus 404 × 80 pixels precisam");

class RefusedPng : public ::testing::TestWithParam<RefusedFile> {};

TEST_P(RefusedPng, IsRefusedWithItsReason)
{
    const ImageCatalogue::Decoded decoded = decodePng(GetParam().make());
    EXPECT_TRUE(decoded.image.isNull());
    EXPECT_EQ(decoded.error, GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedPng,
    ::testing::Values(
        RefusedFile{"a_mebibyte_after_the_rows",
                    [] { return png_surgery::withImageDataTail(bytesOf(title_file), 1 << 20); }, too_much},
        RefusedFile{"one_byte_after_the_rows", [] { return png_surgery::withImageDataTail(bytesOf(title_file), 1); },
                    too_much},
        RefusedFile{"image_data_after_the_end_of_its_stream",
                    [] {
                        // The compressed stream has already ended when these four bytes arrive, so
                        // they count as surplus data, like the tail in the two cases before.
                        return png_surgery::withChunks(bytesOf(title_file), png_surgery::chunk("IDAT", "more"),
                                                       png_surgery::Where::after_image_data);
                    },
                    too_much},
        RefusedFile{"image_data_cut_short", [] { return titleWithImageData(titleImageData().chopped(40)); },
                    unreadable},
        RefusedFile{"image_data_missing", [] { return titleWithImageData(QByteArray()); }, unreadable},
        RefusedFile{"a_critical_chunk_unknown",
                    [] {
                        // The capital first letter marks a chunk as critical in PNG: a reader that
                        // does not know it may not skip it, as it may a tEXt chunk.
                        return png_surgery::withChunks(bytesOf(title_file), png_surgery::chunk("QUEL", "x"),
                                                       png_surgery::Where::before_image_data);
                    },
                    unreadable},
        RefusedFile{"no_end_chunk", [] { return bytesOf(title_file).chopped(12); }, unreadable},
        // What the decoder checks as it draws: each chunk's checksum, each
        // row's filter, the image data's own checksum.
        RefusedFile{"image_data_with_a_wrong_checksum",
                    [] {
                        QByteArray title = bytesOf(title_file);
                        const qsizetype end = title.indexOf("IEND") - 4;
                        // `end` is where IEND's length begins, so the byte before it is the last
                        // of the preceding chunk's checksum. Flipping one bit guarantees a
                        // different value.
                        title[end - 1] = static_cast<char>(title[end - 1] ^ 1);
                        return title;
                    },
                    damaged},
        RefusedFile{"a_row_with_an_unknown_filter",
                    [] { return png_surgery::withRows(bytesOf(title_file), [](QByteArray& rows) { rows[0] = 5; }); },
                    damaged},
        RefusedFile{"rows_whose_own_checksum_is_wrong",
                    [] {
                        const QByteArray data = titleImageData();
                        QByteArray wrong = data;
                        // The last byte of the stream belongs to zlib's checksum over the unpacked
                        // rows. The chunk is built anew around the changed data, so the fault lies
                        // inside the stream, and the expected reason differs from that of the
                        // wrong chunk checksum above.
                        wrong[wrong.size() - 1] = static_cast<char>(wrong[wrong.size() - 1] ^ 1);
                        return titleWithImageData(wrong);
                    },
                    unreadable},
        RefusedFile{"a_chunk_longer_than_the_file", [] { return bytesOf(title_file).chopped(13); }, unreadable},
        RefusedFile{"twice_its_place", [] { return pngOf(QImage(title_file).scaled(QImage(title_file).size() * 2)); },
                    QStringLiteral("tem 808 × 160 pixels; no máximo 440 × 90 é o esperado")}),
    labelOf<RefusedFile>);

// --- Palette images, which the artwork ships and the catalogue decodes ---

// A shipped tile: a palette of its colours with their transparency.
const QString palette_tile = ResourceTree::sourceImages() + QStringLiteral("/right-tile/right-tile-a.png");
// Twice the 72 × 72 of the shipped tile in each direction. Every picture in the table fits, so
// none is refused for its size.
constexpr QSize palette_place{144, 144};

// Each file is refused for its reason, or drawn as Qt's decoder draws the
// same bytes; `decoded_here` says whether the catalogue draws it without Qt's
// decoder.
struct PaletteFile {
    const char* label;
    std::function<QByteArray()> make;
    // False covers two outcomes: a file that is refused and one that Qt's decoder draws. An empty
    // reason tells the second from the first.
    bool decoded_here;
    QString reason; // empty for a file that is drawn
};

void PrintTo(const PaletteFile& c, std::ostream* out)
{
    *out << c.label;
}

QByteArray tileWithRows(const std::function<void(QByteArray&)>& change)
{
    // The change works on the unpacked rows, each of which begins with its filter byte: rows[0] is
    // the first row's filter and rows[1] the first byte of its pixels.
    return png_surgery::withRows(bytesOf(palette_tile), change);
}

QByteArray tileWithChunkData(const char* type, const std::function<QByteArray(QByteArray)>& change)
{
    const QByteArray tile = bytesOf(palette_tile);
    // `change` gets the chunk's present data by value, so a case can edit its copy and return it,
    // or ignore it and supply other data.
    return png_surgery::withChunkData(tile, type, change(png_surgery::chunkData(tile, type)));
}

// The picture as a palette file of every filter (pngSurgery).
std::function<QByteArray()> paletteOfPicture(QSize size, int transparent_entries)
{
    // Captured by value, because the returned function runs long after this call has ended. PNG
    // lets the transparency list be shorter than the palette; colours past its end are opaque.
    return [size, transparent_entries] {
        return png_surgery::paletteWithEveryFilter(picture(size, QImage::Format_ARGB32), transparent_entries);
    };
}

class PalettePng : public ::testing::TestWithParam<PaletteFile> {};

TEST_P(PalettePng, IsDrawnOrRefusedAsQtDoesIt)
{
    const QByteArray png = GetParam().make();
    // Asked directly, because the catalogue's result alone does not tell who drew the image. The
    // view stays valid as `png` lives to the end of the test.
    const PngPixels pixels = PngPixels::of(std::string_view(png.constData(), static_cast<std::size_t>(png.size())),
                                           palette_place);
    EXPECT_EQ(!pixels.image.isNull(), GetParam().decoded_here);
    const ImageCatalogue::Decoded decoded = decodePng(png, palette_place);
    if (!GetParam().reason.isEmpty()) {
        EXPECT_TRUE(decoded.image.isNull());
        EXPECT_EQ(decoded.error, GetParam().reason);
        // A refused file has no pixels to compare, whatever Qt would make of the same bytes.
        return;
    }
    ASSERT_TRUE(decoded.error.isEmpty()) << decoded.error.toStdString();
    const QImage qt = QImage::fromData(png, "PNG");
    // Two null images compare equal, so without this check a file that neither side could draw
    // might pass.
    ASSERT_FALSE(qt.isNull());
    EXPECT_EQ(decoded.image, premultiplied(qt));
}

INSTANTIATE_TEST_SUITE_P(
    Files, PalettePng,
    ::testing::Values(
        PaletteFile{"shipped_tile", [] { return bytesOf(palette_tile); }, true, {}},
        PaletteFile{"every_filter_every_alpha", paletteOfPicture({61, 29}, 256), true, {}},
        PaletteFile{"every_filter_no_transparency", paletteOfPicture({61, 29}, 0), true, {}},
        PaletteFile{"transparency_for_some_colours", paletteOfPicture({61, 29}, 7), true, {}},
        PaletteFile{"one_pixel", paletteOfPicture({1, 1}, 1), true, {}},
        PaletteFile{"one_column", paletteOfPicture({1, 40}, 3), true, {}},
        // What Qt's decoder decides, as before: the catalogue hands it over.
        PaletteFile{"an_index_past_the_palette",
                    [] { return tileWithRows([](QByteArray& rows) { rows[1] = '\xff'; }); },
                    false,
                    {}},
        PaletteFile{"transparency_with_a_wrong_checksum",
                    [] { return png_surgery::withWrongChecksum(bytesOf(palette_tile), "tRNS"); },
                    false,
                    {}},
        PaletteFile{
            "transparency_longer_than_the_palette",
            [] { return tileWithChunkData("tRNS", [](QByteArray data) { return data.leftJustified(257, 'x'); }); },
            false,
            {}},
        PaletteFile{"transparency_empty",
                    [] { return tileWithChunkData("tRNS", [](QByteArray) { return QByteArray(); }); },
                    false,
                    {}},
        PaletteFile{"palette_of_257_colours",
                    [] { return tileWithChunkData("PLTE", [](QByteArray) { return QByteArray(257 * 3, 'x'); }); },
                    false, damaged},
        PaletteFile{"palette_of_part_of_a_colour",
                    [] { return tileWithChunkData("PLTE", [](QByteArray data) { return data + 'x'; }); }, false,
                    damaged},
        PaletteFile{"palette_with_a_wrong_checksum",
                    [] { return png_surgery::withWrongChecksum(bytesOf(palette_tile), "PLTE"); }, false, damaged},
        PaletteFile{"image_data_with_a_wrong_checksum",
                    [] { return png_surgery::withWrongChecksum(bytesOf(palette_tile), "IDAT"); }, false, damaged},
        PaletteFile{"a_row_with_an_unknown_filter", [] { return tileWithRows([](QByteArray& rows) { rows[0] = 5; }); },
                    false, damaged},
        // Refused before any decoder, as every file is.
        PaletteFile{"rows_whose_own_checksum_is_wrong",
                    [] {
                        return tileWithChunkData("IDAT", [](QByteArray data) {
                            // Changes the last byte of the stream's own checksum, as for the title
                            // above, so the rows unpack but do not match it.
                            data[data.size() - 1] = static_cast<char>(data[data.size() - 1] ^ 1);
                            return data;
                        });
                    },
                    false, unreadable},
        PaletteFile{"image_data_cut_short",
                    [] { return tileWithChunkData("IDAT", [](QByteArray data) { return data.chopped(30); }); }, false,
                    unreadable},
        PaletteFile{"one_byte_after_the_rows", [] { return png_surgery::withImageDataTail(bytesOf(palette_tile), 1); },
                    false,
                    QStringLiteral("os dados da imagem descompactam em mais do que os seus 72 × 72 pixels precisam")}),
    labelOf<PaletteFile>);

} // namespace
