// The list of images: the files that the screens open, in their order, and
// the names of their high-density files.

#include "imageList.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <set>

namespace {

using Screen = ImageList::Screen;
using TileSet = ImageList::TileSet;

TEST(ImageListOrder, TheGameScreensImagesComeFirstThenTheMenusSix)
{
    const auto& entries = ImageList::entries();
    // Asserted, not expected, because the loops below index up to entry 150: 145 images of the
    // game and 6 of the menu.
    ASSERT_EQ(entries.size(), 151U);
    std::set<QString> game_paths;
    for (std::size_t i = 0; i < 145; ++i) {
        EXPECT_EQ(entries[i].screen, Screen::game) << i;
        game_paths.insert(entries[i].path);
    }
    // No path occurs twice among the game's images. The list as a whole does repeat one, since
    // both screens open the title.
    EXPECT_EQ(game_paths.size(), 145U);
    const QStringList game_start{"images/title.png",
                                 "images/five-letters-warning.png",
                                 "images/invalid-word-warning.png",
                                 "images/correct-word-warning.png",
                                 "images/draw-warning.png",
                                 "images/empty-tile/empty-tile.png",
                                 "images/empty-tile/empty-tile-selected-row.png",
                                 "images/empty-tile/empty-tile-selected-tile.png",
                                 "images/empty-tile/empty-tile-a.png"};
    for (int i = 0; i < game_start.size(); ++i)
        EXPECT_EQ(entries[i].path, game_start[i]);
    // After the typed letters, each tile letter's right, semi-correct and
    // wrong tile; ç is the last letter.
    EXPECT_EQ(entries[34].path, QStringLiteral("images/right-tile/right-tile-a.png"));
    // The tiles go in threes from entry 34: a letter at place n, counted from 0, has its right
    // tile at 34 + 3n. Entry 144 closes the 37th group, 34 + 3 * 36 = 142 being the right tile of
    // ç.
    EXPECT_EQ(entries[35].path, QStringLiteral("images/semi-correct-tile/semi-correct-a.png"));
    EXPECT_EQ(entries[36].path, QStringLiteral("images/wrong-tile/wrong-tile-a.png"));
    EXPECT_EQ(entries[144].path, QStringLiteral("images/wrong-tile/wrong-tile-ç.png"));

    const QStringList menu{"images/title.png",       "images/player1.png",
                           "images/player2.png",     "images/empty-names-warning.png",
                           "images/play-button.png", "images/play-button-mouseover.png"};
    for (int i = 0; i < menu.size(); ++i) {
        // The menu's images follow directly on the game's, from entry 145 to the last, 150.
        EXPECT_EQ(entries[145 + i].screen, Screen::menu);
        EXPECT_EQ(entries[145 + i].path, menu[i]);
    }
}

TEST(ImageListOrder, HighDensityFilesLieBesideTheirImagesWithATwoTimesMark)
{
    const QString tile = ImageList::tilePath(TileSet::wrong, QStringLiteral("ç"));
    // Ratio 1 leaves the path as it is. Anything between 1 and 2, such as 1.5, has no set of its
    // own and takes the @2x name, with the mark placed before the suffix.
    EXPECT_EQ(ImageList::fileFor(tile, 1), tile);
    EXPECT_EQ(ImageList::fileFor(tile, 1.5), QStringLiteral("images/wrong-tile/wrong-tile-ç@2x.png"));
    EXPECT_EQ(ImageList::fileFor(QStringLiteral("images/title.png"), 2), QStringLiteral("images/title@2x.png"));
}

} // namespace
