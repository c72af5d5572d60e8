#pragma once

#include "artContract.h"
#include "qtText.h"

#include <QSize>
#include <QString>

#include <vector>

// Every image that the two screens show, in the order they are loaded, with
// the place each takes in the layout: the path scheme of the board's tiles
// and the key of each tile, and the file drawn for a screen of high pixel
// density. A file that both screens show (the title) is an entry of each.
// Names only; ImageCatalogue reads and decodes them.
class ImageList {
public:
    enum class Screen { game, menu };
    enum class TileSet { empty, right, semi_correct, wrong };

    static inline const QString empty_key;
    static inline const QString selected_row_key = qtText(art::selected_row_key);
    static inline const QString selected_tile_key = qtText(art::selected_tile_key);
    // The 37 letters that the board draws, and the first 26 of them, which
    // the players type.
    static inline const QString tile_letters = QString::fromUcs4(art::tile_letters.data(),
                                                                 qsizetype(art::tile_letters.size()));
    static inline const QString typed_letters = tile_letters.left(qsizetype(art::typed_letter_count));

    struct Entry {
        Screen screen;
        QString path;  // relative to the resource base, as the screens name it
        QSize largest; // its place in the layout: the most pixels accepted at ratio 1
    };

    // All images in the order that they are loaded: the game screen's 145,
    // then the menu's 6.
    static const std::vector<Entry>& entries();
    // The keys of a set: the letters, and for `empty` the three keys above.
    static std::vector<QString> keysOf(TileSet set);
    static QString tilePath(TileSet set, const QString& key);
    // The file drawn for a screen of this device pixel ratio: above 1, the
    // twice as large "name@2x.png" beside "name.png".
    static QString fileFor(const QString& path, qreal device_pixel_ratio);
};
