#include "imageCatalogue.h"

#include "pathResolver.h"
#include "pixelBlock.h"
#include "pngPixels.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <latch>
#include <new>
#include <stdexcept>

#include <sys/stat.h>

namespace {

// Only PNG is read, by the decoder built into Qt, so that no image plugin
// is loaded.
const QByteArray png_format = QByteArrayLiteral("png");
constexpr int high_density_ratio = 2;
// Of the decoded pixels in the block: 32 bits a pixel, each image on a
// cache line of its own.
constexpr std::size_t pixel_bytes = 4;
constexpr std::size_t image_alignment = 64;

using Decoded = ImageCatalogue::Decoded;

// Reads the file once, only its chunks that draw, no longer than an image
// within `limit` may be, and decodes its pixels.
Decoded decode(const QString& file_path, QSize limit, PixelBlock* block = nullptr)
{
    return ImageCatalogue::decodePixels(PngPixels::read(QFile::encodeName(file_path).toStdString(), limit, block));
}

bool missing(const QString& file_path)
{
    struct stat info {};
    return ::lstat(QFile::encodeName(file_path).constData(), &info) != 0 && errno == ENOENT;
}

// Index of each image in the order of entries(), by its path.
using IndexByPath = std::map<QString, std::size_t>;

std::size_t indexOf(ImageList::Screen screen, const QString& path)
{
    static const std::array<IndexByPath, 2> index = [] {
        std::array<IndexByPath, 2> built;
        const auto& all = ImageList::entries();
        for (std::size_t i = 0; i < all.size(); ++i)
            built[static_cast<std::size_t>(all[i].screen)].emplace(all[i].path, i);
        return built;
    }();
    return index[static_cast<std::size_t>(screen)].at(path);
}

// A few threads share the decoding; more would cost more to start than
// they save.
constexpr int max_helpers = 7;

} // namespace

namespace {

// Qt words its reader's failures in English; the players read Portuguese.
QString readerFailure(QImageReader::ImageReaderError error)
{
    switch (error) {
    case QImageReader::InvalidDataError: return QStringLiteral("a imagem PNG está danificada ou incompleta");
    case QImageReader::DeviceError: return QStringLiteral("houve um erro de leitura");
    case QImageReader::UnsupportedFormatError: return QStringLiteral("não é uma imagem PNG legível");
    default: break;
    }
    return QStringLiteral("não foi possível decodificá-la");
}

} // namespace

ImageCatalogue::Decoded ImageCatalogue::decodePng(std::string_view file, QSize largest)
{
    return decodePixels(PngPixels::of(file, largest));
}

ImageCatalogue::Decoded ImageCatalogue::decodeFile(const QString& file_path, QSize largest)
{
    return decode(file_path, largest);
}

ImageCatalogue::Decoded ImageCatalogue::decodePixels(PngPixels pixels)
{
    if (!pixels.image.isNull()) {
        Decoded decoded{std::move(pixels.image), {}};
        decoded.image.convertTo(QImage::Format_ARGB32_Premultiplied);
        return decoded;
    }
    if (pixels.png.isEmpty())
        return {{}, pixels.refusal};
    QBuffer buffer(&pixels.png);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, png_format);
    reader.setAutoDetectImageFormat(false);
    Decoded decoded{reader.read(), {}};
    if (decoded.image.isNull())
        decoded.error = readerFailure(reader.error());
    else // the pixel format that a pixmap draws from, converted here rather than on the main thread
        decoded.image.convertTo(QImage::Format_ARGB32_Premultiplied);
    return decoded;
}

// The files of one catalogue and their decoding: helpers on Qt's pool take
// the files in order, and the main thread, while it waits for an image,
// takes its share.
struct ImageCatalogue::Decoding {
    struct Slot {
        Decoded decoded;
        QString file;  // the file decoded, named in its message
        int ratio = 1; // of the file decoded
        std::atomic<bool> done{false};
        QPixmap pixmap; // made on the main thread, from `decoded`
    };

    // One file a slot for ratio 1; for a higher ratio the @2x file, or the
    // 1x file where there is no @2x file.
    Decoding(std::vector<QString> file_paths, int pixel_ratio)
        : files(std::move(file_paths))
        , ratio(pixel_ratio)
        , results(files.size())
        , block(roomFor(pixel_ratio))
    {
    }

    // The most bytes of pixels that the entries may take at this ratio.
    static std::size_t roomFor(int pixel_ratio)
    {
        std::size_t bytes = 0;
        for (const ImageList::Entry& entry : ImageList::entries())
            bytes += std::size_t(entry.largest.width()) * std::size_t(entry.largest.height()) * pixel_bytes
                    * std::size_t(pixel_ratio * pixel_ratio)
                + image_alignment;
        return bytes;
    }

    // Decodes the next file not yet taken; false once all are taken.
    bool decodeNext()
    {
        const std::size_t i = next.fetch_add(1);
        if (i >= files.size())
            return false;
        Slot& slot = results[i];
        const QSize largest = ImageList::entries()[i].largest;
        const QString high = ratio > 1 ? ImageList::fileFor(files[i], ratio) : QString();
        const bool high_density = !high.isEmpty() && !missing(high);
        slot.file = high_density ? high : files[i];
        slot.ratio = high_density ? ratio : 1;
        slot.decoded = guardedDecode(slot.file, largest * slot.ratio, block);
        slot.done.store(true);
        slot.done.notify_all();
        return true;
    }

    // A failure of any kind, memory included, is the file's message: it
    // must not end the thread, which would end the program.
    static Decoded guardedDecode(const QString& file, QSize largest, PixelBlock& block)
    {
        try {
            return decode(file, largest, &block);
        } catch (const std::bad_alloc&) {
            return {{}, QStringLiteral("falta memória para decodificá-la")};
        } catch (const std::exception& error) {
            return {{}, QString::fromLocal8Bit(error.what())};
        }
    }

    void waitFor(std::size_t i)
    {
        while (!results[i].done.load())
            if (!decodeNext())
                results[i].done.wait(false);
    }

    const std::vector<QString> files; // the 1x files
    const int ratio;
    std::vector<Slot> results;
    std::atomic<std::size_t> next{0};
    std::size_t checked = 0; // every image below this one is decoded and sound
    std::unique_ptr<std::latch> helpers_done;
    PixelBlock block; // the decoded pixels, which the pixmaps keep
};

ImageCatalogue::ImageCatalogue(qreal device_pixel_ratio)
{
    const int ratio = device_pixel_ratio > 1 ? high_density_ratio : 1;
    std::vector<QString> files;
    for (const ImageList::Entry& entry : ImageList::entries())
        files.push_back(QString::fromStdString(resource_path(entry.path.toStdString())));
    decoding = std::make_unique<Decoding>(std::move(files), ratio);

    // Starting a thread costs the caller; the first helper starts the
    // others, so that the main thread can go on building the screens.
    QThreadPool* pool = QThreadPool::globalInstance();
    const int helpers = std::clamp(pool->maxThreadCount() - 1, 1, max_helpers);
    decoding->helpers_done = std::make_unique<std::latch>(helpers);
    const auto help = [work = decoding.get()] {
        while (work->decodeNext()) {
        }
        work->helpers_done->count_down();
    };
    pool->start([pool, helpers, help, work = decoding.get()] {
        int started = 1;
        try {
            for (; started < helpers; ++started)
                pool->start(help);
        } catch (const std::exception&) {
            // Without memory for more threads, this one decodes alone.
            work->helpers_done->count_down(helpers - started);
        }
        help();
    });
}

ImageCatalogue::~ImageCatalogue()
{
    // After a failure the files left are not needed: no helper takes more.
    decoding->next.store(decoding->files.size());
    decoding->helpers_done->wait();
}

const QPixmap& ImageCatalogue::image(ImageList::Screen screen, const QString& path)
{
    const std::size_t index = indexOf(screen, path);
    for (; decoding->checked <= index; ++decoding->checked) {
        const std::size_t i = decoding->checked;
        decoding->waitFor(i);
        Decoding::Slot& slot = decoding->results[i];
        if (slot.decoded.image.isNull())
            throw std::runtime_error("Não foi possível carregar a imagem " + slot.file.toStdString() + ": "
                                     + slot.decoded.error.toStdString() + ".");
        slot.decoded.image.setDevicePixelRatio(slot.ratio);
        slot.pixmap = QPixmap::fromImage(std::move(slot.decoded.image));
    }
    return decoding->results[index].pixmap;
}

ImageSet ImageCatalogue::tileSet(ImageList::TileSet set)
{
    ImageSet tiles;
    for (const QString& key : ImageList::keysOf(set))
        tiles.emplace(key, image(ImageList::Screen::game, ImageList::tilePath(set, key)));
    return tiles;
}
