// The committed images must be exactly the set that the game opens, each a
// PNG with transparency and within the pixel budget of the two screens, and
// each with a twin at twice its pixel size under Qt's "@2x" name, for screens
// of device pixel ratio 2, that holds to the same rules.

#include "artworkBudget.h"

#include <QDirIterator>
#include <QImage>
#include <QImageReader>
#include <QSet>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace b = artwork_budget;

const QString images_dir = QStringLiteral(QUELVO_IMAGES_DIR);
const QString icons_dir = QStringLiteral(QUELVO_ICONS_DIR);

enum class Kind { title, caption, notice, button, tile };

struct Expected {
    QString path;  // relative to images/
    Kind kind;
};

QStringList typedLetters()
{
    QStringList letters;
    for (char letter = 'a'; letter <= 'z'; ++letter)
        letters << QString(QChar(letter));
    return letters;
}

// a to z, then á é í ó ú â ê ô ã õ ç as single precomposed code points.
QStringList tileLetters()
{
    QStringList letters = typedLetters();
    for (const char32_t code : {U'\u00E1', U'\u00E9', U'\u00ED', U'\u00F3', U'\u00FA', U'\u00E2', U'\u00EA', U'\u00F4',
                                U'\u00E3', U'\u00F5', U'\u00E7'})
        letters << QString::fromUcs4(&code, 1);
    return letters;
}

std::vector<Expected> expectedImages()
{
    std::vector<Expected> all = {
        {QStringLiteral("title.png"), Kind::title},
        {QStringLiteral("player1.png"), Kind::caption},
        {QStringLiteral("player2.png"), Kind::caption},
        {QStringLiteral("empty-names-warning.png"), Kind::notice},
        {QStringLiteral("play-button.png"), Kind::button},
        {QStringLiteral("play-button-mouseover.png"), Kind::button},
        {QStringLiteral("five-letters-warning.png"), Kind::notice},
        {QStringLiteral("invalid-word-warning.png"), Kind::notice},
        {QStringLiteral("correct-word-warning.png"), Kind::notice},
        {QStringLiteral("draw-warning.png"), Kind::notice},
        {QStringLiteral("empty-tile/empty-tile.png"), Kind::tile},
        {QStringLiteral("empty-tile/empty-tile-selected-row.png"), Kind::tile},
        {QStringLiteral("empty-tile/empty-tile-selected-tile.png"), Kind::tile},
    };
    for (const QString& letter : typedLetters())
        all.push_back({QStringLiteral("empty-tile/empty-tile-%1.png").arg(letter), Kind::tile});
    for (const QString& letter : tileLetters()) {
        all.push_back({QStringLiteral("right-tile/right-tile-%1.png").arg(letter), Kind::tile});
        all.push_back({QStringLiteral("semi-correct-tile/semi-correct-%1.png").arg(letter), Kind::tile});
        all.push_back({QStringLiteral("wrong-tile/wrong-tile-%1.png").arg(letter), Kind::tile});
    }
    return all;
}

struct Limit {
    int max_width;
    int max_height;
};

Limit limitOf(Kind kind)
{
    switch (kind) {
    case Kind::title: return {b::title_max_width, b::title_max_height};
    case Kind::caption: return {b::caption_max_width, b::caption_max_height};
    case Kind::notice: return {b::notice_max_width, b::notice_max_height};
    case Kind::button: return {b::button_max_width, b::button_max_height};
    case Kind::tile: return {b::tile_max_size, b::tile_max_size};
    }
    return {0, 0};
}

constexpr int high_density = 2;

// "title.png" at scale 1, "title@2x.png" at scale 2.
QString atScale(const QString& relative, int scale)
{
    const QString suffix = QStringLiteral(".png");
    return scale == 1 ? relative : relative.chopped(suffix.size()) + QStringLiteral("@%1x").arg(scale) + suffix;
}

QImage load(const QString& relative, int scale = 1)
{
    return QImage(images_dir + QLatin1Char('/') + atScale(relative, scale));
}

const QColor screen_background{"#6e5c62"};

// An image as its label shows it: every pixel laid on the screens' background.
QImage shownOnScreen(const QImage& image)
{
    QImage shown = image.convertToFormat(QImage::Format_ARGB32);
    const QRgb ground = screen_background.rgb();
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb pixel = shown.pixel(x, y);
            const int alpha = qAlpha(pixel);
            auto blend = [&](int top, int bottom) { return (top * alpha + bottom * (255 - alpha) + 127) / 255; };
            shown.setPixel(x, y, qRgb(blend(qRed(pixel), qRed(ground)), blend(qGreen(pixel), qGreen(ground)),
                                      blend(qBlue(pixel), qBlue(ground))));
        }
    return shown;
}

// The most frequent colour in an area, leaving out one colour.
struct Dominant {
    QRgb colour = 0;
    int count = 0;
};

Dominant dominantColour(const QImage& image, const QRect& area, std::optional<QRgb> left_out = std::nullopt)
{
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != left_out)
                ++counts[image.pixel(x, y)];
    Dominant dominant;
    for (const auto& [colour, count] : counts)
        if (count > dominant.count)
            dominant = {colour, count};
    return dominant;
}

// Each 2 x 2 block of a twice-as-dense image averaged into one pixel.
QImage halved(const QImage& image)
{
    QImage half(image.width() / 2, image.height() / 2, QImage::Format_RGB32);
    for (int y = 0; y < half.height(); ++y)
        for (int x = 0; x < half.width(); ++x) {
            int sum[3] = {0, 0, 0};
            for (const QPoint& at : {QPoint(2 * x, 2 * y), QPoint(2 * x + 1, 2 * y), QPoint(2 * x, 2 * y + 1),
                                     QPoint(2 * x + 1, 2 * y + 1)}) {
                const QRgb pixel = image.pixel(at);
                sum[0] += qRed(pixel);
                sum[1] += qGreen(pixel);
                sum[2] += qBlue(pixel);
            }
            half.setPixel(x, y, qRgb((sum[0] + 2) / 4, (sum[1] + 2) / 4, (sum[2] + 2) / 4));
        }
    return half;
}

// Mean difference of two images of one size, over all pixels and channels.
double meanDifference(const QImage& one, const QImage& other)
{
    double total = 0;
    for (int y = 0; y < one.height(); ++y)
        for (int x = 0; x < one.width(); ++x) {
            const QRgb a = one.pixel(x, y);
            const QRgb c = other.pixel(x, y);
            total += std::abs(qRed(a) - qRed(c)) + std::abs(qGreen(a) - qGreen(c)) + std::abs(qBlue(a) - qBlue(c));
        }
    return total / (3.0 * one.width() * one.height());
}

// Areas of a tile at any pixel size: the body inside its transparent margin
// with its rounded corners left out, and the middle, where the letter lies
// and the corner mark does not reach.
int scaleOf(const QImage& tile) { return tile.width() / b::tile_size; }
QRect tileBody(const QImage& tile)
{
    const int inset = (b::tile_margin + 4) * scaleOf(tile);
    return tile.rect().adjusted(inset, inset, -inset, -inset);
}
QRect tileMiddle(const QImage& tile)
{
    const int inset = b::tile_size / 4 * scaleOf(tile);
    return tile.rect().adjusted(inset, inset, -inset, -inset);
}

// What the ink covers of each pixel of the body, sorted into face, ink and
// the blended edge between them. The ink is the most frequent colour other
// than the face in the tile's middle. Blending is linear, so the same drawing
// on two faces gives the same cover wherever it is decided.
enum class Cover { face, ink, edge };

std::vector<Cover> inkCover(const QImage& image)
{
    const QImage shown = shownOnScreen(image);
    const QRect body = tileBody(shown);
    const QRgb face = dominantColour(shown, body).colour;
    const QRgb ink = dominantColour(shown, tileMiddle(shown), face).colour;
    const int span[] = {qRed(ink) - qRed(face), qGreen(ink) - qGreen(face), qBlue(ink) - qBlue(face)};
    const double span_squared = span[0] * span[0] + span[1] * span[1] + span[2] * span[2];
    std::vector<Cover> cover;
    for (int y = body.top(); y <= body.bottom(); ++y)
        for (int x = body.left(); x <= body.right(); ++x) {
            const QRgb pixel = shown.pixel(x, y);
            const double share = ((qRed(pixel) - qRed(face)) * span[0] + (qGreen(pixel) - qGreen(face)) * span[1]
                                  + (qBlue(pixel) - qBlue(face)) * span[2])
                                 / span_squared;
            cover.push_back(share < 0.25 ? Cover::face : share > 0.75 ? Cover::ink : Cover::edge);
        }
    return cover;
}

// Relative luminance and contrast ratio as WCAG 2 defines them.
double relativeLuminance(QRgb colour)
{
    auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) + 0.0722 * linear(qBlue(colour));
}

double contrastRatio(QRgb one, QRgb other)
{
    const double first = relativeLuminance(one);
    const double second = relativeLuminance(other);
    return (std::max(first, second) + 0.05) / (std::min(first, second) + 0.05);
}

TEST(ArtworkCatalogue, HoldsTheGamesOneHundredAndFiftyImages)
{
    EXPECT_EQ(expectedImages().size(), 150u);
}

// The rules that hold for the catalogue's images and for their twins at twice
// the pixel density alike, every size scaled.
class ArtworkAtDensity : public testing::TestWithParam<int> {
protected:
    int scale() const { return GetParam(); }
    QImage image(const QString& relative) const { return load(relative, scale()); }
};

INSTANTIATE_TEST_SUITE_P(Density, ArtworkAtDensity, testing::Values(1, high_density),
                         [](const testing::TestParamInfo<int>& param_info) {
                             const int scale = param_info.param;
                             return scale == 1 ? std::string("as_listed") : "at_" + std::to_string(scale) + "x";
                         });

TEST_P(ArtworkAtDensity, EveryImageIsAPngWithAlphaWithinItsBudget)
{
    for (const Expected& expected : expectedImages()) {
        SCOPED_TRACE(atScale(expected.path, scale()).toStdString());
        QImageReader reader(images_dir + QLatin1Char('/') + atScale(expected.path, scale()));
        const QByteArray format = reader.format();  // sniffed from the content, not the name
        const QImage image = reader.read();
        if (image.isNull() || format != "png") {
            ADD_FAILURE() << "not a readable PNG: " << reader.errorString().toStdString();
            continue;
        }
        EXPECT_TRUE(image.hasAlphaChannel());
        const Limit limit = limitOf(expected.kind);
        EXPECT_LE(image.width(), limit.max_width * scale());
        EXPECT_LE(image.height(), limit.max_height * scale());
    }
}

TEST(ArtworkCatalogue, EveryImageHasATwinOfTwiceItsPixelSizeShowingTheSamePicture)
{
    for (const Expected& expected : expectedImages()) {
        SCOPED_TRACE(expected.path.toStdString());
        const QImage plain = load(expected.path);
        const QImage dense = load(expected.path, high_density);
        ASSERT_FALSE(plain.isNull() || dense.isNull());
        EXPECT_EQ(dense.width(), high_density * plain.width());
        EXPECT_EQ(dense.height(), high_density * plain.height());
        if (dense.size() != high_density * plain.size())
            continue;
        // Drawn anew at the finer grid, not shifted, cropped or redesigned:
        // averaged back, it differs from the plain image only where edges
        // blend (by well under one level of 255 on the shipped set).
        EXPECT_LT(meanDifference(halved(shownOnScreen(dense)), shownOnScreen(plain)), 2.0);
    }
}

TEST(ArtworkCatalogue, FolderHoldsExactlyTheseFiles)
{
    QSet<QString> wanted;
    for (const Expected& expected : expectedImages())
        for (const int scale : {1, high_density})
            wanted.insert(atScale(expected.path, scale));
    QSet<QString> found;
    QDirIterator it(images_dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        found.insert(it.next().mid(images_dir.size() + 1));
    // A decomposed accent (NFD) in a file name shows up as one stray and one
    // missing name.
    const QSet<QString> stray = found - wanted;
    const QSet<QString> missing = wanted - found;
    EXPECT_TRUE(stray.isEmpty()) << "stray: " << QStringList(stray.values()).join(u' ').toStdString();
    EXPECT_TRUE(missing.isEmpty()) << "missing: " << QStringList(missing.values()).join(u' ').toStdString();
}

TEST_P(ArtworkAtDensity, TilesAreEqualSquaresWithTransparentMargins)
{
    const int size = b::tile_size * scale();
    const int margin = b::tile_margin * scale();
    for (const Expected& expected : expectedImages()) {
        if (expected.kind != Kind::tile)
            continue;
        SCOPED_TRACE(expected.path.toStdString());
        const QImage tile = image(expected.path);
        if (tile.size() != QSize(size, size)) {
            ADD_FAILURE() << "size " << tile.width() << "x" << tile.height();
            continue;
        }
        // The board sets no spacing, so only these margins keep tiles apart.
        int visible_in_margin = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const bool in_margin = x < margin || y < margin || x >= size - margin || y >= size - margin;
                visible_in_margin += in_margin && qAlpha(tile.pixel(x, y)) != 0;
            }
        EXPECT_EQ(visible_in_margin, 0);
    }
}

TEST_P(ArtworkAtDensity, RightAndSemiCorrectTilesDifferInShapeNotOnlyColour)
{
    for (const QString& letter : tileLetters()) {
        SCOPED_TRACE(letter.toStdString());
        const QImage right = image(QStringLiteral("right-tile/right-tile-%1.png").arg(letter));
        const QImage semi = image(QStringLiteral("semi-correct-tile/semi-correct-%1.png").arg(letter));
        ASSERT_FALSE(right.isNull() || semi.isNull());
        const std::vector<Cover> right_ink = inkCover(right);
        const std::vector<Cover> semi_ink = inkCover(semi);
        ASSERT_EQ(right_ink.size(), semi_ink.size());
        int differing = 0;
        for (std::size_t i = 0; i < right_ink.size(); ++i)
            differing += right_ink[i] != Cover::edge && semi_ink[i] != Cover::edge && right_ink[i] != semi_ink[i];
        // The letter is drawn alike on both, so only a mark of another shape
        // can set them apart.
        EXPECT_GE(differing, 10 * scale() * scale()) << "only the colour tells them apart";
    }
}

TEST_P(ArtworkAtDensity, EveryLetterStandsOutFromItsFaceByAtLeastThreeToOne)
{
    // Measured as the player sees it: the tile laid on the screens'
    // background, the face its most frequent colour, the letter the most
    // frequent other colour in the tile's middle.
    constexpr double least_contrast = 3.0;
    struct LetteredSet {
        QString prefix;
        QStringList letters;
    };
    const LetteredSet sets[] = {
        {QStringLiteral("empty-tile/empty-tile-"), typedLetters()},
        {QStringLiteral("right-tile/right-tile-"), tileLetters()},
        {QStringLiteral("semi-correct-tile/semi-correct-"), tileLetters()},
        {QStringLiteral("wrong-tile/wrong-tile-"), tileLetters()},
    };
    for (const LetteredSet& set : sets)
        for (const QString& letter : set.letters) {
            const QString path = set.prefix + letter + QStringLiteral(".png");
            SCOPED_TRACE(path.toStdString());
            const QImage tile = shownOnScreen(image(path));
            ASSERT_EQ(tile.width(), b::tile_size * scale());
            const QRgb face = dominantColour(tile, tileBody(tile)).colour;
            const Dominant letter_ink = dominantColour(tile, tileMiddle(tile), face);
            // A solid stroke, not a few blended pixels at the letter's edge.
            EXPECT_GE(letter_ink.count, 40 * scale() * scale());
            EXPECT_GE(contrastRatio(letter_ink.colour, face), least_contrast)
                << "letter #" << std::hex << (letter_ink.colour & 0xffffff) << " on #" << (face & 0xffffff);
        }
}

TEST_P(ArtworkAtDensity, GameNoticesAreOneOpaqueBoxSoTheOneInFrontHidesTheOthers)
{
    // The screen shows its notices centred on one point, the higher code in
    // front: only equal, fully opaque boxes keep a pill behind from showing
    // round the edges of the one in front.
    const QImage first = image(QStringLiteral("five-letters-warning.png"));
    ASSERT_FALSE(first.isNull());
    for (const QString& path : {QStringLiteral("five-letters-warning.png"), QStringLiteral("invalid-word-warning.png"),
                                QStringLiteral("correct-word-warning.png"), QStringLiteral("draw-warning.png")}) {
        SCOPED_TRACE(path.toStdString());
        const QImage notice = image(path).convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(notice.width(), first.width());
        EXPECT_EQ(notice.height(), first.height());
        int see_through = 0;
        for (int y = 0; y < notice.height(); ++y)
            for (int x = 0; x < notice.width(); ++x)
                see_through += qAlpha(notice.pixel(x, y)) != 255;
        EXPECT_EQ(see_through, 0);
        // The box around the pill is the screen's own colour.
        for (const QPoint corner : {QPoint(0, 0), QPoint(notice.width() - 1, notice.height() - 1)})
            EXPECT_EQ(notice.pixel(corner), screen_background.rgba());
    }
}

TEST_P(ArtworkAtDensity, TilesOfOneStateDifferByLetter)
{
    // Catches a set drawn with one letter, or with a font that lacks accents.
    for (const QString& folder_and_prefix : {QStringLiteral("right-tile/right-tile-"),
                                             QStringLiteral("semi-correct-tile/semi-correct-"),
                                             QStringLiteral("wrong-tile/wrong-tile-")}) {
        SCOPED_TRACE(folder_and_prefix.toStdString());
        QSet<QByteArray> distinct;
        for (const QString& letter : tileLetters()) {
            const QImage tile = image(folder_and_prefix + letter + QStringLiteral(".png"));
            distinct.insert(QByteArray(reinterpret_cast<const char*>(tile.constBits()), tile.sizeInBytes()));
        }
        EXPECT_EQ(distinct.size(), tileLetters().size());
    }
}

TEST(ApplicationIcon, EverySizeOfTheIconThemeIsASquarePng)
{
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        QImageReader reader(QStringLiteral("%1/%2x%2/apps/io.github.quelvo.Quelvo.png").arg(icons_dir).arg(size));
        const QByteArray format = reader.format();
        const QImage icon = reader.read();
        ASSERT_FALSE(icon.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(format, "png");
        EXPECT_TRUE(icon.hasAlphaChannel());
        EXPECT_EQ(icon.size(), QSize(size, size));
    }
}

TEST(ApplicationIcon, MenuSizesDrawTheLetterInWholePixelStrokes)
{
    // A glyph merely scaled down to these sizes keeps hardly a pixel of pure
    // ink (2 to 7 % of the icon, measured), its strokes being thinner than a
    // pixel or straddling two; the letter drawn for the size keeps over 10 %.
    for (const int size : {16, 22, 24, 32}) {
        SCOPED_TRACE(size);
        const QImage icon =
            shownOnScreen(QImage(QStringLiteral("%1/%2x%2/apps/io.github.quelvo.Quelvo.png").arg(icons_dir).arg(size)));
        ASSERT_EQ(icon.width(), size);
        const QRgb face = dominantColour(icon, icon.rect()).colour;
        const QRect middle = icon.rect().adjusted(size / 4, size / 4, -size / 4, -size / 4);
        const Dominant ink = dominantColour(icon, middle, face);
        int solid_ink = 0;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                solid_ink += icon.pixel(x, y) == ink.colour;
        EXPECT_GT(solid_ink * 10, size * size);
        EXPECT_GE(contrastRatio(ink.colour, face), 3.0);
    }
}

}  // namespace
