#pragma once

#include "artContract.h"

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <map>
#include <memory>
#include <string_view>
#include <vector>

// Every image that the two screens show: the files in the order they are
// loaded, the path scheme of the board's tiles, the pixel budget of each
// image, and the decoding of all of them in one pass on Qt's thread pool.
// The window creates one at start-up and builds the screens while it
// decodes; the screens copy out what they show (QPixmap shares its pixels),
// so they own their images and the catalogue goes once they are built.
class ImageCatalogue {
public:
    enum class Screen { game, menu };
    enum class TileSet { empty, right, semi_correct, wrong };
    // Key text to image: a letter, or for `empty` also the three keys below.
    using ImageSet = std::map<QString, QPixmap>;

    // A path or key of the artwork's contract as text.
    static QString path(std::string_view ascii) { return QString::fromLatin1(ascii.data(), qsizetype(ascii.size())); }

    static inline const QString empty_key;
    static inline const QString selected_row_key = path(art::selected_row_key);
    static inline const QString selected_tile_key = path(art::selected_tile_key);
    // The 37 letters that the board draws, and the first 26 of them, which
    // the players type.
    static inline const QString tile_letters =
        QString::fromUcs4(art::tile_letters.data(), qsizetype(art::tile_letters.size()));
    static inline const QString typed_letters = tile_letters.left(qsizetype(art::typed_letter_count));

    struct Entry {
        Screen screen;
        QString path;   // relative to the resource base, as the screens name it
        QSize largest;  // its place in the layout: the most pixels accepted at ratio 1
    };

    // All images in the order that they are loaded: the game screen's 145,
    // then the menu's 6.
    static const std::vector<Entry>& entries();
    static std::vector<QString> keysOf(TileSet set);
    static QString tilePath(TileSet set, const QString& key);
    // The file drawn for a screen of this device pixel ratio: above 1, the
    // twice as large "name@2x.png" beside "name.png".
    static QString fileFor(const QString& path, qreal device_pixel_ratio);

    struct Decoded {
        QImage image;
        QString error; // what is wrong with the file, when image is null
    };
    // Decodes the bytes of one PNG file as the catalogue decodes each of
    // its files: only the chunks that draw pixels, of an image of at most
    // `largest` pixels whose image data holds no more than its rows.
    static Decoded decodePng(std::string_view file, QSize largest);

    // Starts decoding every image for screens of this ratio, and returns at
    // once. Each file is read once, no longer than its pixels may need and
    // only if it is a regular file; a missing @2x file is replaced by its 1x
    // file, drawn at its own size.
    explicit ImageCatalogue(qreal device_pixel_ratio);
    // Waits for the decoding that is still running.
    ~ImageCatalogue();
    ImageCatalogue(const ImageCatalogue&) = delete;
    ImageCatalogue& operator=(const ImageCatalogue&) = delete;

    // Wait until the image is decoded. Throw std::runtime_error naming the
    // first broken file, in the order above, up to the one asked for: so,
    // whatever order they are asked in, the first failure names the first
    // broken file of the catalogue.
    const QPixmap& image(Screen screen, const QString& path);
    ImageSet tileSet(TileSet set);

private:
    struct Decoding;
    std::unique_ptr<Decoding> decoding; // the files, their images, the pool's progress
};
