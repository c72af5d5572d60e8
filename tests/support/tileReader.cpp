#include "tileReader.h"

#include "imageCatalogue.h"
#include "imageCatalogue.h"
#include "resourceTree.h"

#include <QGuiApplication>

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

// Every tile image that the board draws, by the screens' own path scheme.
TileReader::TileReader()
{
    using Set = ImageCatalogue::TileSet;
    const auto kindOf = [](Set set, const QString& key) {
        if (set == Set::empty) {
            if (key == ImageCatalogue::empty_key)
                return Tile::Kind::empty;
            if (key == ImageCatalogue::selected_row_key)
                return Tile::Kind::selected_row;
            if (key == ImageCatalogue::selected_tile_key)
                return Tile::Kind::selected;
            return Tile::Kind::typed;
        }
        return set == Set::right ? Tile::Kind::right : set == Set::semi_correct ? Tile::Kind::elsewhere : Tile::Kind::absent;
    };
    for (const Set set : {Set::empty, Set::right, Set::semi_correct, Set::wrong}) {
        for (const QString& key : ImageCatalogue::keysOf(set)) {
            const Tile::Kind kind = kindOf(set, key);
            const Tile tile{kind, kind == Tile::Kind::typed || set != Set::empty ? key : QString()};
            const QString path = ResourceTree::sourceResources() + QLatin1Char('/') + ImageCatalogue::tilePath(set, key);
            const QByteArray pixels = pixelsOf(QPixmap::fromImage(QImage(path)));
            if (pixels.isEmpty() || tile_of_pixels.contains(pixels))
                throw std::runtime_error(path.toStdString() + " is missing or looks like another tile");
            tile_of_pixels.insert(pixels, tile);
            drawn_tiles.insert(keyOf(tile));
        }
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
