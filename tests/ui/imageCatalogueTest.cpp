// The catalogue of images: the files that the screens open, in their
// order, and the checks made on each file before it is decoded.

#include "uiFixture.h"

#include "imageCatalogue.h"
#include "resourceTree.h"

#include <QFile>
#include <QImage>

#include <functional>
#include <ostream>
#include <set>
#include <stdexcept>

#include <sys/stat.h>

namespace {

using Screen = ImageCatalogue::Screen;
using TileSet = ImageCatalogue::TileSet;

// The positions matter beyond this test: when several files are broken, the refusal test below
// expects the one that comes first in this list to be reported.
TEST(ImageCatalogueOrder, TheGameScreensImagesComeFirstThenTheMenusSix)
{
    const auto& entries = ImageCatalogue::entries();
    ASSERT_EQ(entries.size(), 151U);
    // A path listed twice for the game screen would shrink the set below 145. Only that screen's
    // paths go in, because the title is listed for both screens, at 0 and again at 145.
    std::set<QString> game_paths;
    for (std::size_t i = 0; i < 145; ++i) {
        EXPECT_EQ(entries[i].screen, Screen::game) << i;
        game_paths.insert(entries[i].path);
    }
    EXPECT_EQ(game_paths.size(), 145U);
    // Entries 0 to 8; the last of them, at 8, is the first typed letter, and the typed letters run
    // on to 33.
    const QStringList game_start{"images/title.png", "images/five-letters-warning.png",
                                 "images/invalid-word-warning.png", "images/correct-word-warning.png",
                                 "images/draw-warning.png", "images/empty-tile/empty-tile.png",
                                 "images/empty-tile/empty-tile-selected-row.png",
                                 "images/empty-tile/empty-tile-selected-tile.png",
                                 "images/empty-tile/empty-tile-a.png"};
    for (int i = 0; i < game_start.size(); ++i)
        EXPECT_EQ(entries[i].path, game_start[i]);
    // After the typed letters, each tile letter's right, semi-correct and
    // wrong tile; ç is the last letter.
    EXPECT_EQ(entries[34].path, QStringLiteral("images/right-tile/right-tile-a.png"));
    // From 34 the tiles go in threes, so letter number n, counted from 0, has its right tile at 34
    // + 3n. The wrong tile of ç at 144 is 34 + 3 × 36 + 2, which makes 37 letters.
    EXPECT_EQ(entries[35].path, QStringLiteral("images/semi-correct-tile/semi-correct-a.png"));
    EXPECT_EQ(entries[36].path, QStringLiteral("images/wrong-tile/wrong-tile-a.png"));
    EXPECT_EQ(entries[144].path, QStringLiteral("images/wrong-tile/wrong-tile-ç.png"));

    const QStringList menu{"images/title.png", "images/player1.png", "images/player2.png",
                           "images/empty-names-warning.png", "images/play-button.png",
                           "images/play-button-mouseover.png"};
    for (int i = 0; i < menu.size(); ++i) {
        EXPECT_EQ(entries[145 + i].screen, Screen::menu);
        EXPECT_EQ(entries[145 + i].path, menu[i]);
    }
}

TEST(ImageCatalogueOrder, HighDensityFilesLieBesideTheirImagesWithATwoTimesMark)
{
    const QString tile = ImageCatalogue::tilePath(TileSet::wrong, QStringLiteral("ç"));
    EXPECT_EQ(ImageCatalogue::fileFor(tile, 1), tile);
    // A ratio between 1 and 2 already takes the larger file, and the mark goes before the
    // extension, after a letter outside ASCII too.
    EXPECT_EQ(ImageCatalogue::fileFor(tile, 1.5), QStringLiteral("images/wrong-tile/wrong-tile-ç@2x.png"));
    EXPECT_EQ(ImageCatalogue::fileFor(QStringLiteral("images/title.png"), 2),
              QStringLiteral("images/title@2x.png"));
}

// Each case breaks files of a copied tree and names the file that the
// catalogue must report, whatever order the images are asked for in.
struct RefusalCase {
    const char* label;
    // Called with the absolute path of the copied tree's images directory, while `reported` starts
    // with "images/".
    std::function<void(const QString& images)> breakIt;
    QString reported; // relative to the resource base
    QString reason;
};

void PrintTo(const RefusalCase& c, std::ostream* out)
{
    *out << c.label;
}

// Returns void because ASSERT_TRUE needs it; a failed assertion leaves only this helper, not the
// test that called it.
void replaceWith(const QString& file, const QByteArray& bytes)
{
    QFile::remove(file);
    QFile replacement(file);
    ASSERT_TRUE(replacement.open(QIODevice::WriteOnly));
    // The bytes are sure to be on disk once `replacement` is destroyed at the end of the function,
    // before the catalogue opens the file.
    replacement.write(bytes);
}

void replaceWithImage(const QString& file, QSize size, const char* format)
{
    QImage image(size, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, so they are filled before saving.
    image.fill(Qt::red);
    QFile::remove(file);
    // The explicit format overrides the suffix, which lets a case store BMP data under a .png
    // name.
    ASSERT_TRUE(image.save(file, format));
}

class ImageCatalogueRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ImageCatalogueRefusal, TheFirstBrokenFileInCatalogueOrderIsNamed)
{
    const RefusalCase& c = GetParam();
    const ResourceTree tree(QByteArray(), ResourceTree::Images::copied);
    const QString dir = tree.path();
    // The damage must be done before the catalogue is constructed, since construction already
    // starts decoding files in other threads.
    c.breakIt(tree.pathOf("images"));
    tree.enter();

    ImageCatalogue images(1);
    // Asked for as the game screen asks: every right tile before any other.
    try {
        images.tileSet(TileSet::right);
        images.tileSet(TileSet::semi_correct);
        // Reaches the images outside the two tile sets asked for above, such as the wrong tiles.
        // Whichever call throws, the message must be the same.
        for (const auto& entry : ImageCatalogue::entries())
            images.image(entry.screen, entry.path);
        ADD_FAILURE() << "every image was accepted";
    } catch (const std::runtime_error& error) {
        // The three-argument arg() substitutes in one pass, so a percent sign in the directory's
        // path is not taken for a placeholder.
        EXPECT_EQ(QString::fromUtf8(error.what()),
                  QStringLiteral("cannot load the image %1/%2: %3").arg(dir, c.reported, c.reason));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ImageCatalogueRefusal,
    ::testing::Values(
        RefusalCase{"a FIFO", [](const QString& images) {
                        // Opening a FIFO for reading blocks until a writer appears, so the file's
                        // type has to be checked before it is opened. The shipped tile is removed
                        // first because mkfifo fails on an existing path.
                        const QString fifo = images + "/semi-correct-tile/semi-correct-b.png";
                        QFile::remove(fifo);
                        ::mkfifo(QFile::encodeName(fifo).constData(), 0600);
                    },
                    "images/semi-correct-tile/semi-correct-b.png", "it is not a regular file"},
        RefusalCase{"a tile one pixel over twice the budget", [](const QString& images) {
                        // One side over the limit is enough: the width is 145 and the height is
                        // exactly the permitted 144.
                        replaceWithImage(images + "/wrong-tile/wrong-tile-õ.png", {145, 144}, "PNG");
                    },
                    "images/wrong-tile/wrong-tile-õ.png", "it is 145 × 144 pixels; at most 144 × 144 expected"},
        RefusalCase{"a later right tile and an earlier semi-correct tile",
                    [](const QString& images) {
                        // This tile is entry 142 and the semi-correct one below is entry 35. The
                        // right tiles are asked for first, yet entry 35 must be the one named.
                        replaceWith(images + "/right-tile/right-tile-ç.png", "");
                        replaceWith(images + "/semi-correct-tile/semi-correct-a.png", "not a picture");
                    },
                    "images/semi-correct-tile/semi-correct-a.png", "it is not a readable PNG image"},
        RefusalCase{"a BMP named .png is not read", [](const QString& images) {
                        // At 72 × 72 the size is within the limit, so only the format can cause
                        // the refusal.
                        replaceWithImage(images + "/right-tile/right-tile-b.png", {72, 72}, "BMP");
                    },
                    "images/right-tile/right-tile-b.png", "it is not a readable PNG image"}));

} // namespace
