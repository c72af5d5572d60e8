#pragma once

#include "imageList.h"
#include "imageSet.h"

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <memory>
#include <string_view>

struct PngPixels;

// Reads and decodes every image of the image list in one pass on Qt's
// thread pool. The window creates one at start-up and builds the screens
// while it decodes; the screens copy out what they show (QPixmap shares its
// pixels), so they own their images and the catalogue goes once they are
// built.
class ImageCatalogue {
public:
    struct Decoded {
        QImage image;
        QString error; // what is wrong with the file, when image is null
    };
    // Decodes the bytes of one PNG file as the catalogue decodes each of
    // its files: only the chunks that draw pixels, of an image of at most
    // `largest` pixels whose image data holds no more than its rows.
    static Decoded decodePng(std::string_view file, QSize largest);
    // Reads and decodes one image file as the catalogue does each of its
    // files: a regular file only, opened without waiting, its chunks that
    // draw nothing passed over unread (PngPixels::read).
    static Decoded decodeFile(const QString& file_path, QSize largest);
    // Qt's decoding of what PngPixels kept, or its refusal.
    static Decoded decodePixels(PngPixels pixels);

    // Starts decoding every image for screens of this ratio, and returns at
    // once. Each entry's file is read once, no longer than its pixels may
    // need and only if it is a regular file; a missing @2x file is replaced
    // by its 1x file, drawn at its own size.
    explicit ImageCatalogue(qreal device_pixel_ratio);
    // Waits for the decoding that is still running.
    ~ImageCatalogue();
    ImageCatalogue(const ImageCatalogue&) = delete;
    ImageCatalogue& operator=(const ImageCatalogue&) = delete;

    // Wait until the image is decoded. Throw std::runtime_error naming the
    // first broken file, in the image list's order, up to the one asked for: so,
    // whatever order they are asked in, the first failure names the first
    // broken file of the catalogue.
    const QPixmap& image(ImageList::Screen screen, const QString& path);
    ImageSet tileSet(ImageList::TileSet set);

private:
    struct Decoding;
    std::unique_ptr<Decoding> decoding; // the files, their images, the pool's progress
};
