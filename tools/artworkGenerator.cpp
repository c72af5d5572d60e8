// Draws every image of the game into resources/images, once at its size and
// once at twice its pixel size beside it under Qt's "@2x" name, for screens
// of device pixel ratio 2; the review pictures into docs/ and the
// application icon into packaging/icons. Runs headless
// (QT_QPA_PLATFORM=offscreen) and writes the same bytes on every run.

#include "artContract.h"
#include "artworkCatalogue.h"
#include "artworkPainter.h"
#include "artworkSheets.h"
#include "artworkPng.h"
#include "qtText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QString>

#include <cstdio>
#include <exception>
#include <stdexcept>

namespace {

constexpr int png_quality = 0;  // Qt maps quality 0 to the strongest zlib compression
const QString app_id = qtText(art::app_id);
constexpr int icon_sizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
constexpr int high_density_scale = 2;

// Qt's name for the same image at twice the pixel density:
// "right-tile/right-tile-a.png" becomes "right-tile/right-tile-a@2x.png".
QString highDensityPath(const QString& path)
{
    const QString suffix = QStringLiteral(".png");
    return path.chopped(suffix.size()) + QStringLiteral("@%1x").arg(high_density_scale) + suffix;
}

// Writes 8-bit straight-alpha RGBA without text chunks or time stamps, so the
// bytes depend on the pixels alone.
qint64 writePng(const QImage& image, const QString& path)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw std::runtime_error("cannot create the folder of " + path.toStdString());
    QImageWriter writer(path, "png");
    writer.setQuality(png_quality);
    if (!writer.write(image.convertToFormat(QImage::Format_ARGB32)))
        throw std::runtime_error("cannot write " + path.toStdString() + ": " + writer.errorString().toStdString());
    return QFileInfo(path).size();
}

// A game image as the game decodes it fastest (ArtworkPng).
qint64 writeGameImage(const QImage& image, const QString& path)
{
    const QByteArray png = ArtworkPng::encode(image);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw std::runtime_error("cannot create the folder of " + path.toStdString());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(png) != png.size())
        throw std::runtime_error("cannot write " + path.toStdString() + ": " + file.errorString().toStdString());
    return png.size();
}

int run(const QString& images_dir, const QString& docs_dir, const QString& icons_dir)
{
    const ArtworkPainter painter;
    const ArtworkCatalogue catalogue(painter);
    qint64 image_bytes = 0;
    for (const ArtworkCatalogue::Entry& entry : catalogue.entries())
        image_bytes += writeGameImage(entry.image, images_dir + QLatin1Char('/') + entry.path);
    std::printf("%zu images, %lld bytes, in %s\n", catalogue.entries().size(), static_cast<long long>(image_bytes),
                qPrintable(images_dir));

    const ArtworkCatalogue dense_catalogue{ArtworkPainter(high_density_scale)};
    qint64 dense_bytes = 0;
    for (const ArtworkCatalogue::Entry& entry : dense_catalogue.entries())
        dense_bytes += writeGameImage(entry.image, images_dir + QLatin1Char('/') + highDensityPath(entry.path));
    std::printf("%zu images at %dx, %lld bytes, beside them\n", dense_catalogue.entries().size(), high_density_scale,
                static_cast<long long>(dense_bytes));

    const ArtworkSheets sheets(catalogue, painter);
    writePng(sheets.contactSheet(), docs_dir + QStringLiteral("/artwork-contact-sheet.png"));
    writePng(sheets.menuMock(false), docs_dir + QStringLiteral("/artwork-mock-menu.png"));
    writePng(sheets.menuMock(true), docs_dir + QStringLiteral("/artwork-mock-menu-refused.png"));
    writePng(sheets.gameMock(false), docs_dir + QStringLiteral("/artwork-mock-game.png"));
    writePng(sheets.gameMock(true), docs_dir + QStringLiteral("/artwork-mock-game-ended.png"));
    std::printf("contact sheet and screen mock-ups in %s\n", qPrintable(docs_dir));

    for (const int size : icon_sizes)
        writePng(painter.icon(size),
                 QStringLiteral("%1/hicolor/%2x%2/apps/%3.png").arg(icons_dir).arg(size).arg(app_id));
    std::printf("application icon in %s\n", qPrintable(icons_dir));
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: %s IMAGES_DIR DOCS_DIR ICONS_DIR\n", qPrintable(args.value(0)));
        return 2;
    }
    try {
        return run(args.at(1), args.at(2), args.at(3));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "artwork generator: %s\n", error.what());
        return 1;
    }
}
