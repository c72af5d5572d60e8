/*
 * Paints the artwork with QPainter: tiles, notices, the banner, captions, the play button and the
 * application icon. The constructor first makes sure that the contract's font is really there;
 * after that each public drawing method takes a fresh canvas, prepares a painter on it and fills
 * shapes and glyph outlines in logical pixels, while the canvas carries the pixel scale. The
 * painter's only state is that scale and the base font, and drawing changes neither. Text that has
 * no glyph or breaks a size limit checked here raises an exception instead of giving a clipped
 * image.
 */
#include "artworkPainter.h"

#include "artContract.h"
#include "artworkBudget.h"
#include "qtText.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {

const QString font_family = qtText(art::letter_font);

// The screens show every image on their background colour, so transparent
// pixels end up in that colour.
const QColor background_colour{art::background};
const QColor text_colour{art::light_ink};
// Also the colour of the victory pill, the play button and the icon, so a change here reaches all
// of them, and dark ink must stay readable on it.
const QColor right_colour{art::right_face};
const QColor semi_correct_colour{art::semi_correct_face};
const QColor wrong_colour{art::wrong_face};
const QColor dark_text_colour{art::dark_ink};

// Outlines are the text colour at partial opacity, so the screens' background
// shows through and the tiles stay calm.
const QColor dim_outline_colour{250, 250, 255, 64};
// Shared by the selected row, the selected tile and typed tiles; the cursor edge or the letter
// tells them apart.
const QColor clear_outline_colour{250, 250, 255, 150};
const QColor cursor_edge_colour{250, 250, 255, 230};

constexpr qreal tile_radius = 9.0;
constexpr qreal outline_width = 2.0;
// Lower than the corner radius, so the band's ends follow the rounded corners once it is clipped.
constexpr qreal cursor_edge_height = 7.0;
constexpr qreal tile_letter_size = 37.0;
constexpr qreal tile_letter_margin = 6.0;

// The corner marks that set right and semi-correct tiles apart by shape:
// a solid dot for "right here", a ring for "somewhere else".
constexpr qreal mark_radius = 5.0;
constexpr qreal mark_ring_width = 2.4;
// Distance of the mark's centre from the top and right edges of the tile's body: with a radius of
// 5 the mark keeps 6.5 px clear of both.
constexpr qreal mark_inset = 11.5;

constexpr qreal notice_text_size = 19.0;
constexpr qreal notice_padding_x = 24.0;
constexpr qreal caption_text_size = 21.0;
// Measured from the top of the image; in a caption 32 px high it leaves 9 px for descenders.
constexpr qreal caption_baseline = 23.0;
constexpr qreal button_text_size = 27.0;
constexpr qreal button_radius = 14.0;
constexpr qreal button_lip_height = 5.0;
constexpr qreal image_edge = 2.0;  // keeps anti-aliased edges off the border

// Up to this size the application icon is drawn for the pixel grid.
constexpr int small_icon_size = 32;

// Six tiles of 60 and five gaps of 8 make a row of 400 px, which title() centres in the banner's
// 404.
constexpr int title_tile_size = 60;
constexpr int title_tile_gap = 8;
constexpr qreal title_letter_size = 33.0;
constexpr qreal title_tile_radius = 8.0;

// Shapes are filled without a stroke by default. A helper that sets a pen must set it back to
// NoPen, or the next shape or letter on the same painter gets an outline too.
void prepare(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
}

// The baseline starts at the origin, so the glyphs lie mostly at negative y and callers move the
// path into place. Working with outlines lets them measure the real ink before anything is drawn.
QPainterPath textPath(const QString& text, const QFont& font)
{
    QPainterPath path;
    path.addText(0.0, 0.0, font, text);
    return path;
}

// Height of a flat capital: what the tiles and pills centre on, so that
// accents and cedillas reach out of that band instead of pushing it around.
qreal capHeight(const QFont& font) { return textPath(QStringLiteral("H"), font).boundingRect().height(); }

void drawOutline(QPainter& painter, const QRectF& body, const QColor& colour)
{
    // A pen straddles its line, so the rectangle shrinks by half the pen's width and the 2 px
    // stroke ends exactly at the body's edge. The radius shrinks from 9 to 8 with it, which keeps
    // the outer corner at 9.
    const qreal half = outline_width / 2.0;
    painter.setPen(QPen(colour, outline_width));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(body.adjusted(half, half, -half, -half), tile_radius - half, tile_radius - half);
    painter.setPen(Qt::NoPen);
}

void drawCursorEdge(QPainter& painter, const QRectF& body)
{
    QPainterPath outline;
    outline.addRoundedRect(body, tile_radius, tile_radius);
    // The clip keeps the square-ended band inside the rounded corners; restore() lifts it again,
    // as it would otherwise cut whatever is drawn next.
    painter.save();
    painter.setClipPath(outline);
    painter.fillRect(QRectF(body.left(), body.bottom() - cursor_edge_height, body.width(), cursor_edge_height),
                     cursor_edge_colour);
    painter.restore();
}

// Letters and marks are dark on the two light faces and light elsewhere, on
// the dark face and on the screens' background, which shows through the
// unscored tiles: at least 3:1 against what lies beneath them every time.
QColor inkOn(ArtworkPainter::TileState state)
{
    // Any state not named here, a newly added one included, gets the light ink.
    switch (state) {
    case ArtworkPainter::TileState::right:
    case ArtworkPainter::TileState::semi_correct: return dark_text_colour;
    default: return text_colour;
    }
}

// Draws nothing for states other than right and semi_correct, so a wrong tile is known by having
// no mark. The scale shrinks inset, radius and ring together for the banner and the icon. On a
// full-size tile the body runs from 3 to 69, which puts the centre at 57.5, 14.5.
void drawMark(QPainter& painter, const QRectF& body, ArtworkPainter::TileState state, qreal scale = 1.0)
{
    const QPointF centre(body.right() - mark_inset * scale, body.top() + mark_inset * scale);
    const qreal radius = mark_radius * scale;
    if (state == ArtworkPainter::TileState::right) {
        painter.setBrush(inkOn(state));
        painter.drawEllipse(centre, radius, radius);
    } else if (state == ArtworkPainter::TileState::semi_correct) {
        const qreal ring = mark_ring_width * scale;
        painter.setPen(QPen(inkOn(state), ring));
        painter.setBrush(Qt::NoBrush);
        // The ring's line runs at 5 - 1.2 = 3.8, so its outer edge has the same radius of 5 as the
        // solid dot.
        painter.drawEllipse(centre, radius - ring / 2.0, radius - ring / 2.0);
        painter.setPen(Qt::NoPen);
    }
}

QColor fillOf(ArtworkPainter::TileState state)
{
    // Meant for the three scored states; the default would give any other the wrong tile's face.
    switch (state) {
    case ArtworkPainter::TileState::right: return right_colour;
    case ArtworkPainter::TileState::semi_correct: return semi_correct_colour;
    default: return wrong_colour;
    }
}

// Throws, so the code after a call to it is not reached; callers rely on that instead of returning
// an error.
void fail(const QString& what) { throw std::runtime_error(what.toStdString()); }

}  // namespace

ArtworkPainter::ArtworkPainter(int pixel_scale_) : pixel_scale(pixel_scale_)
{
    base_font.setFamily(font_family);
    base_font.setBold(true);
    // Without merging, Qt does not borrow a missing glyph from another font, so a gap in the font
    // shows up in drawTileLetter's check.
    base_font.setStyleStrategy(QFont::NoFontMerging);
    // Qt quietly substitutes another font when the one asked for is absent. Comparing the resolved
    // family and weight turns that into an error, since other metrics would change every width and
    // letter position.
    const QFontInfo resolved(base_font);
    if (resolved.family() != font_family || !resolved.bold())
        fail(QStringLiteral("font \"%1\" Bold is not installed (resolved to \"%2\"%3)")
                 .arg(font_family, resolved.family(), resolved.bold() ? QString() : QStringLiteral(", not bold")));
}

QImage ArtworkPainter::canvas(int width, int height) const
{
    // The buffer holds the scaled pixels while the device pixel ratio keeps painting in logical
    // units: a 72 px tile at scale 2 has 144 x 144 pixels, yet is drawn with the same coordinates.
    // The ratio must be set before a painter opens the image.
    QImage image(width * pixel_scale, height * pixel_scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixel_scale);
    // A new QImage has undefined contents, so it has to be cleared before anything is blended onto
    // it.
    image.fill(Qt::transparent);
    return image;
}

QFont ArtworkPainter::letterFont(qreal pixel_size) const
{
    QFont font = base_font;
    // Qt takes whole pixel sizes only, so fractional ones are rounded: the 256 px icon asks for
    // 144.64 and gets 145.
    font.setPixelSize(static_cast<int>(std::lround(pixel_size)));
    return font;
}

// Centres the upper-case letter by its ink horizontally, so uneven side bearings do not shift it,
// and by the height of a flat capital vertically, so an accent does not push it down. The letter
// must not be empty, as its first character is looked up in the font.
void ArtworkPainter::drawTileLetter(QPainter& painter, const QRectF& box, const QString& letter, const QColor& ink,
                                    qreal pixel_size, qreal min_margin) const
{
    const QFont font = letterFont(pixel_size);
    const QString shown = letter.toUpper();
    if (!QFontMetricsF(font).inFont(shown.at(0)))
        fail(QStringLiteral("\"%1\" has no glyph for %2").arg(font_family, shown));
    const QPainterPath glyph = textPath(shown, font);
    const QRectF bounds = glyph.boundingRect();
    const QPointF origin(box.center().x() - bounds.center().x(), box.center().y() + capHeight(font) / 2.0);
    const QPainterPath placed = glyph.translated(origin);
    // The whole outline, accents and tails included, must keep the margin. For a full-size tile
    // the body of 66 px less 6 on each side leaves a square of 54.
    if (!box.adjusted(min_margin, min_margin, -min_margin, -min_margin).contains(placed.boundingRect()))
        fail(QStringLiteral("letter %1 does not fit its tile").arg(shown));
    painter.setBrush(ink);
    painter.drawPath(placed);
}

QImage ArtworkPainter::tile(TileState state, const QString& letter) const
{
    using artwork_budget::tile_margin;
    using artwork_budget::tile_size;
    QImage image = canvas(tile_size, tile_size);
    QPainter painter(&image);
    prepare(painter);
    // 72 less a margin of 3 on both sides gives a body of 66 px; the margin stays transparent.
    const QRectF body(tile_margin, tile_margin, tile_size - 2 * tile_margin, tile_size - 2 * tile_margin);
    switch (state) {
    case TileState::empty:
        drawOutline(painter, body, dim_outline_colour);
        break;
    case TileState::selected_row:
    case TileState::typed:
        drawOutline(painter, body, clear_outline_colour);
        break;
    case TileState::selected_tile:
        drawOutline(painter, body, clear_outline_colour);
        drawCursorEdge(painter, body);
        break;
    case TileState::right:
    case TileState::semi_correct:
    case TileState::wrong:
        painter.setBrush(fillOf(state));
        painter.drawRoundedRect(body, tile_radius, tile_radius);
        // The mark goes on after the face, which would otherwise cover it.
        drawMark(painter, body, state);
        break;
    }
    if (!letter.isEmpty())
        drawTileLetter(painter, body, letter, inkOn(state), tile_letter_size, tile_letter_margin);
    return image;
}

int ArtworkPainter::noticeWidth(const QString& text) const
{
    const qreal text_width = QFontMetricsF(letterFont(notice_text_size)).horizontalAdvance(text);
    // Halving, rounding up and doubling gives an even width that is never too small: a text of
    // 100.3 px needs 152.3 with padding and edges, and gets 154. Since all pills are even, a
    // narrower one centred in a wider box starts on a whole pixel.
    const int width = 2 * static_cast<int>(std::ceil((text_width + 2 * notice_padding_x + 2 * image_edge) / 2.0));
    if (width > artwork_budget::notice_max_width)
        fail(QStringLiteral("notice \"%1\" is %2 px wide").arg(text).arg(width));
    return width;
}

// The image must be box_width wide, and the box at least as wide as the pill. In a box of 300 a
// pill of 200 starts at 50, and its body runs from 52 to 248 inside the image edge. Whatever
// surrounds the pill keeps the fill the caller gave it.
void ArtworkPainter::drawNotice(QImage& image, int box_width, const Notice& notice) const
{
    using artwork_budget::notice_height;
    const QFont font = letterFont(notice_text_size);
    const qreal text_width = QFontMetricsF(font).horizontalAdvance(notice.text);
    const int pill_width = noticeWidth(notice.text);
    // A warning is the remaining case and takes the light text colour.
    const QColor fill = notice.tone == NoticeTone::victory ? right_colour
                        : notice.tone == NoticeTone::draw  ? semi_correct_colour
                                                           : text_colour;
    const QColor& ink = dark_text_colour;  // every pill is a light face

    QPainter painter(&image);
    prepare(painter);
    const qreal left = (box_width - pill_width) / 2.0;
    const QRectF body(left + image_edge, image_edge, pill_width - 2 * image_edge, notice_height - 2 * image_edge);
    painter.setBrush(fill);
    // A radius of half the height, 20 for a body of 40, makes the ends full half circles.
    painter.drawRoundedRect(body, body.height() / 2.0, body.height() / 2.0);
    const QPainterPath words = textPath(notice.text, font);
    const QPointF origin(body.center().x() - text_width / 2.0, body.center().y() + capHeight(font) / 2.0);
    painter.setBrush(ink);
    painter.drawPath(words.translated(origin));
}

// The box is exactly the pill's width, so the pill fills it and the corners around it stay
// transparent, unlike in noticeStack.
QImage ArtworkPainter::notice(const QString& text, NoticeTone tone) const
{
    const int width = noticeWidth(text);
    QImage image = canvas(width, artwork_budget::notice_height);
    drawNotice(image, width, {text, tone});
    return image;
}

// Needs two passes, because the common width is known only once every text has been measured. The
// results keep the order of the input, and an empty input gives an empty result.
std::vector<QImage> ArtworkPainter::noticeStack(const std::vector<Notice>& notices) const
{
    int width = 0;
    for (const Notice& notice : notices)
        width = std::max(width, noticeWidth(notice.text));
    std::vector<QImage> images;
    for (const Notice& notice : notices) {
        QImage image = canvas(width, artwork_budget::notice_height);
        // Replaces the transparent fill. With equal sizes and a shared centre, an opaque image
        // hides the whole of any notice beneath it, even a wider pill.
        image.fill(background_colour);
        drawNotice(image, width, notice);
        images.push_back(std::move(image));
    }
    return images;
}

QImage ArtworkPainter::title() const
{
    using artwork_budget::title_height;
    using artwork_budget::title_width;
    // The banner is the game in miniature: the name spelled on scored tiles.
    struct TitleTile {
        QString letter;
        TileState state;
    };
    const TitleTile tiles[] = {
        {QStringLiteral("q"), TileState::right},        {QStringLiteral("u"), TileState::semi_correct},
        {QStringLiteral("e"), TileState::wrong},        {QStringLiteral("l"), TileState::right},
        {QStringLiteral("v"), TileState::semi_correct}, {QStringLiteral("o"), TileState::right},
    };
    constexpr int count = static_cast<int>(std::size(tiles));
    constexpr int row_width = count * title_tile_size + (count - 1) * title_tile_gap;
    static_assert(row_width <= title_width && title_tile_size <= title_height);

    QImage image = canvas(title_width, title_height);
    QPainter painter(&image);
    prepare(painter);
    // With a row of 400 this leaves 2 px at either side and, in a height of 80, 10 px above and
    // below.
    const qreal left = (title_width - row_width) / 2.0;
    const qreal top = (title_height - title_tile_size) / 2.0;
    // The ratio of a banner tile to a full tile's body, 60 / 66 or about 0.91. It carries over to
    // the mark and the letter's margin, which becomes about 5.5 px; the letter size and the corner
    // radius have constants of their own.
    const qreal scale = static_cast<qreal>(title_tile_size) / (artwork_budget::tile_size - 2 * artwork_budget::tile_margin);
    for (int i = 0; i < count; ++i) {
        const QRectF body(left + i * (title_tile_size + title_tile_gap), top, title_tile_size, title_tile_size);
        painter.setBrush(fillOf(tiles[i].state));
        painter.drawRoundedRect(body, title_tile_radius, title_tile_radius);
        drawMark(painter, body, tiles[i].state, scale);
        drawTileLetter(painter, body, tiles[i].letter, inkOn(tiles[i].state), title_letter_size,
                       tile_letter_margin * scale);
    }
    return image;
}

QImage ArtworkPainter::caption(const QString& text) const
{
    using artwork_budget::caption_height;
    const QFont font = letterFont(caption_text_size);
    const qreal text_width = QFontMetricsF(font).horizontalAdvance(text);
    // Captions are aligned to the left, so the width needs rounding up only, not to an even number
    // as for notices.
    const int width = static_cast<int>(std::ceil(text_width + 2 * image_edge));
    if (width > artwork_budget::caption_max_width)
        fail(QStringLiteral("caption \"%1\" is %2 px wide").arg(text).arg(width));

    QImage image = canvas(width, caption_height);
    QPainter painter(&image);
    prepare(painter);
    const QPainterPath words = textPath(text, font).translated(image_edge, caption_baseline);
    // Descenders are checked on the real outline, because the baseline is fixed and does not move
    // to make room for them.
    if (words.boundingRect().bottom() > caption_height)
        fail(QStringLiteral("caption \"%1\" reaches below its image").arg(text));
    painter.setBrush(text_colour);
    painter.drawPath(words);
    return image;
}

QImage ArtworkPainter::playButton(const QString& label, bool hovered) const
{
    using artwork_budget::button_height;
    using artwork_budget::button_width;
    // Only the colours depend on hovering, while the geometry is the same, so the button does not
    // appear to move when one image replaces the other.
    const QColor face = hovered ? right_colour.lighter(118) : right_colour;
    const QColor lip = hovered ? right_colour.darker(125) : right_colour.darker(140);

    QImage image = canvas(button_width, button_height);
    QPainter painter(&image);
    prepare(painter);
    const QRectF whole(image_edge, image_edge, button_width - 2 * image_edge, button_height - 2 * image_edge);
    // Ends 5 px above the bottom of the whole shape. The lip is painted first at full size and
    // shows only in that strip.
    const QRectF top_face = whole.adjusted(0, 0, 0, -button_lip_height);
    painter.setBrush(lip);
    painter.drawRoundedRect(whole, button_radius, button_radius);
    painter.setBrush(face);
    painter.drawRoundedRect(top_face, button_radius, button_radius);

    const QFont font = letterFont(button_text_size);
    const QPainterPath words = textPath(label, font);
    const QRectF bounds = words.boundingRect();
    // Centred on the raised face, not on the whole button, so the label sits half the lip's height
    // higher.
    const QPointF origin(top_face.center().x() - bounds.center().x(), top_face.center().y() + capHeight(font) / 2.0);
    painter.setBrush(dark_text_colour);  // the label stays dark on both faces
    painter.drawPath(words.translated(origin));
    return image;
}

QImage ArtworkPainter::icon(int size) const
{
    if (size <= small_icon_size)
        return smallIcon(size);
    // A single right tile with a bold Q: the game's mark at any size.
    constexpr qreal inset_share = 0.06;
    constexpr qreal radius_share = 0.2;
    constexpr qreal letter_share = 0.64;
    constexpr qreal lip_share = 0.05;
    // Whole-pixel insets keep the straight edges sharp. At 48 px the inset is 3, the side 42 and
    // the lip 2; at 128 px they are 8, 112 and 6.
    const qreal inset = std::round(size * inset_share);
    const qreal side = size - 2 * inset;
    const qreal radius = side * radius_share;

    QImage image = canvas(size, size);
    QPainter painter(&image);
    prepare(painter);
    const QRectF whole(inset, inset, side, side);
    const QRectF face = whole.adjusted(0, 0, 0, -std::max(1.0, std::round(size * lip_share)));
    painter.setBrush(right_colour.darker(140));
    painter.drawRoundedRect(whole, radius, radius);
    painter.setBrush(right_colour);
    painter.drawRoundedRect(face, radius, radius);
    constexpr qreal mark_share = 0.75;  // a full-scale dot would crowd the letter
    const qreal scale = side / (artwork_budget::tile_size - 2 * artwork_budget::tile_margin);
    drawMark(painter, face, TileState::right, scale * mark_share);
    // No margin is demanded here: the Q only has to stay within the face.
    drawTileLetter(painter, face, QStringLiteral("q"), inkOn(TileState::right), side * letter_share, 0.0);
    return image;
}

QImage ArtworkPainter::smallIcon(int size) const
{
    // At menu sizes a scaled-down glyph turns to a grey smudge and the dot
    // crowds it. So the tile fills the square (leaving a pixel of margin
    // only at 32 px), keeps its lip only from 24 px on, the dot goes, and the Q is drawn on the pixel grid: a ring
    // whose stroke is a whole number of pixels, and a tail of the same
    // weight through its lower right.
    const qreal inset = size >= 32 ? 1.0 : 0.0;
    const qreal lip = size >= 24 ? 1.0 : 0.0;
    const qreal side = size - 2 * inset;
    const qreal radius = std::round(side * 0.2);
    // Never thinner than 2 px: 16 gives 2, 22 and 24 give 3, and 32 gives 4.
    const qreal stroke = std::max(2.0, std::round(size * 0.14));

    QImage image = canvas(size, size);
    QPainter painter(&image);
    prepare(painter);
    const QRectF whole(inset, inset, side, side);
    // Without a lip this equals the whole shape, and the face covers the darker tile painted
    // before it.
    const QRectF face = whole.adjusted(0, 0, 0, -lip);
    painter.setBrush(right_colour.darker(140));
    painter.drawRoundedRect(whole, radius, radius);
    painter.setBrush(right_colour);
    painter.drawRoundedRect(face, radius, radius);

    // The bowl is an upright oval on whole pixels, standing a little high;
    // the tail is a short stroke of the same weight that leaves it at the
    // bottom and runs down to the right, as the font's Q does.
    const qreal bowl_height = 2 * std::round(face.height() * 0.7 / 2);
    const qreal bowl_width = 2 * std::round(bowl_height * 0.84 / 2);
    const qreal bowl_top = face.top() + std::floor((face.height() - bowl_height) / 2) - (size >= 22 ? 1 : 0);
    const QRectF outer(face.left() + (face.width() - bowl_width) / 2, bowl_top, bowl_width, bowl_height);
    QPainterPath bowl;
    // The inner ellipse lies inside the outer one, so under the odd-even rule it becomes a hole
    // and leaves a ring one stroke thick.
    bowl.setFillRule(Qt::OddEvenFill);
    bowl.addEllipse(outer);
    bowl.addEllipse(outer.adjusted(stroke, stroke, -stroke, -stroke));
    painter.setBrush(inkOn(TileState::right));
    painter.drawPath(bowl);
    // Flat caps end the tail exactly at its two points. At 16 px it runs from 8.5, 11 to 13, 15.5
    // and so stays within the tile. It is the last thing drawn, so the pen need not be reset.
    painter.setPen(QPen(inkOn(TileState::right), stroke, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(outer.center().x() + stroke / 4, outer.bottom() - 1.5 * stroke),
                     QPointF(outer.right(), outer.bottom() + 0.75 * stroke));
    return image;
}
