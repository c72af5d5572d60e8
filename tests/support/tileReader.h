#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>

class QPixmap;

// What one tile of the board shows.
struct Tile {
    enum class Kind { empty, selected_row, selected, typed, right, elsewhere, absent, unknown };
    Kind kind = Kind::unknown;
    QString letter; // lower case, for typed and scored tiles
    bool operator==(const Tile&) const = default;
};

// The suites' one notation for a tile: "." empty, "-" the selected row,
// "^" the cursor, "a" typed, "A+" right, "A~" elsewhere, "A-" absent, "?"
// unknown. A row is its five codes joined by spaces.
QString codeOf(const Tile& tile);

// Tells what a tile's image shows by its pixels, against every tile image of
// the source tree (the files that the screens' image catalogue names, drawn
// at the screen's pixel ratio), read once when the reader is made. Remembers each pixmap
// it has read by its cache key, so that reading a board again is cheap.
class TileReader {
public:
    TileReader();

    Tile read(const QPixmap& shown);
    // Whether the tree has an image of its own for that tile; letters
    // without one are drawn with another letter's image.
    bool hasImage(const Tile& tile) const;

private:
    static QString keyOf(const Tile& tile);

    QHash<QByteArray, Tile> tile_of_pixels;
    QSet<QString> drawn_tiles;
    QHash<qint64, Tile> tile_of_cache_key;
};
