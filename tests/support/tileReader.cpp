/*
 * Recognises tiles by exact pixel comparison. The constructor loads the source tree's tile images
 * into a hash from pixel bytes to tile, and read() looks a shown pixmap up there, going through a
 * second hash by cache key first. Both sides pass through pixelsOf(), so their bytes are
 * comparable.
 */
#include "tileReader.h"

#include "imageList.h"
#include "resourceTree.h"

#include <QGuiApplication>

#include <QImage>
#include <QPixmap>

#include <stdexcept>

namespace {

// In the premultiplied form that pixmaps hold: turning it back into straight
// alpha would be lossy, and differently so on different CPUs.
QByteArray pixelsOf(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Copies the bytes, since image ends with this function.
    return QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
}

} // namespace

TileReader::TileReader()
{
    // The files that the screens draw at this screen's pixel ratio.
    using TileSet = ImageList::TileSet;
    const QString dir = ResourceTree::sourceResources() + QLatin1Char('/');
    const qreal ratio = qApp->devicePixelRatio();
    auto add = [&](TileSet set, const QString& key, const Tile& tile) {
        const QString file = dir + ImageList::fileFor(ImageList::tilePath(set, key), ratio);
        const QByteArray pixels = pixelsOf(QPixmap::fromImage(QImage(file)));
        // A file that does not load gives no pixels, and two tiles with equal pixels could not be
        // told apart, so either stops the construction.
        if (pixels.isEmpty() || tile_of_pixels.contains(pixels))
            throw std::runtime_error(file.toStdString() + " is missing or looks like another tile");
        tile_of_pixels.insert(pixels, tile);
        drawn_tiles.insert(keyOf(tile));
    };
    add(TileSet::empty, ImageList::empty_key, {Tile::Kind::empty, {}});
    add(TileSet::empty, ImageList::selected_row_key, {Tile::Kind::selected_row, {}});
    add(TileSet::empty, ImageList::selected_tile_key, {Tile::Kind::selected, {}});
    // Typed letters are filed in the empty set, under the letter itself as key.
    for (QChar letter : ImageList::typed_letters)
        add(TileSet::empty, letter, {Tile::Kind::typed, letter});
    for (QChar letter : ImageList::tile_letters) {
        add(TileSet::right, letter, {Tile::Kind::right, letter});
        add(TileSet::semi_correct, letter, {Tile::Kind::elsewhere, letter});
        add(TileSet::wrong, letter, {Tile::Kind::absent, letter});
    }
}

Tile TileReader::read(const QPixmap& shown)
{
    if (const auto seen = tile_of_cache_key.constFind(shown.cacheKey()); seen != tile_of_cache_key.cend())
        return seen.value();
    // Pixels that match no file give a default Tile, whose kind is unknown; that answer is
    // remembered too.
    const Tile tile = tile_of_pixels.value(pixelsOf(shown));
    tile_of_cache_key.insert(shown.cacheKey(), tile);
    return tile;
}

bool TileReader::hasImage(const Tile& tile) const
{
    return drawn_tiles.contains(keyOf(tile));
}

// The kind's number followed by the letter: right with "a" gives "4a", empty gives "0".
QString TileReader::keyOf(const Tile& tile)
{
    return QString::number(static_cast<int>(tile.kind)) + tile.letter;
}

QString codeOf(const Tile& tile)
{
    // Scored tiles show their letter in upper case, so "a" becomes "A+" when right, while a typed
    // "a" stays as it is.
    const QString upper = tile.letter.toUpper();
    switch (tile.kind) {
    case Tile::Kind::empty: return QStringLiteral(".");
    case Tile::Kind::selected_row: return QStringLiteral("-");
    case Tile::Kind::selected: return QStringLiteral("^");
    case Tile::Kind::typed: return tile.letter.isEmpty() ? QStringLiteral("?") : tile.letter;
    case Tile::Kind::right: return upper + QLatin1Char('+');
    case Tile::Kind::elsewhere: return upper + QLatin1Char('~');
    case Tile::Kind::absent: return upper + QLatin1Char('-');
    case Tile::Kind::unknown: break;
    }
    return QStringLiteral("?");
}
