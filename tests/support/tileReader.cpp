#include "tileReader.h"

#include "resourceTree.h"

#include <QImage>
#include <QPixmap>

#include <stdexcept>

namespace {

QByteArray pixelsOf(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    return QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
}

} // namespace

TileReader::TileReader()
{
    const QString dir = ResourceTree::sourceImages();
    auto add = [&](const QString& path, const Tile& tile) {
        const QByteArray pixels = pixelsOf(QPixmap::fromImage(QImage(dir + path)));
        if (pixels.isEmpty() || tile_of_pixels.contains(pixels))
            throw std::runtime_error((dir + path).toStdString() + " is missing or looks like another tile");
        tile_of_pixels.insert(pixels, tile);
        drawn_tiles.insert(keyOf(tile));
    };
    add("/empty-tile/empty-tile.png", {Tile::Kind::empty, {}});
    add("/empty-tile/empty-tile-selected-row.png", {Tile::Kind::selected_row, {}});
    add("/empty-tile/empty-tile-selected-tile.png", {Tile::Kind::selected, {}});
    const QString plain = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    for (QChar letter : plain)
        add(QStringLiteral("/empty-tile/empty-tile-%1.png").arg(letter), {Tile::Kind::typed, letter});
    for (QChar letter : plain + QStringLiteral("áéíóúâêôãõç")) {
        add(QStringLiteral("/right-tile/right-tile-%1.png").arg(letter), {Tile::Kind::right, letter});
        add(QStringLiteral("/semi-correct-tile/semi-correct-%1.png").arg(letter), {Tile::Kind::elsewhere, letter});
        add(QStringLiteral("/wrong-tile/wrong-tile-%1.png").arg(letter), {Tile::Kind::absent, letter});
    }
}

Tile TileReader::read(const QPixmap& shown)
{
    if (const auto seen = tile_of_cache_key.constFind(shown.cacheKey()); seen != tile_of_cache_key.cend())
        return seen.value();
    const Tile tile = tile_of_pixels.value(pixelsOf(shown));
    tile_of_cache_key.insert(shown.cacheKey(), tile);
    return tile;
}

bool TileReader::hasImage(const Tile& tile) const
{
    return drawn_tiles.contains(keyOf(tile));
}

QString TileReader::keyOf(const Tile& tile)
{
    return QString::number(static_cast<int>(tile.kind)) + tile.letter;
}
