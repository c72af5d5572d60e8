/*
 * Draws three composite pictures from images that the catalogue already holds. The contact sheet
 * sorts the entries into sections by folder and flows each section in rows down a tall canvas,
 * which is then cropped. The two mocks place images, fields and texts at the positions of
 * artwork_budget, with one flag each choosing between two moments of the screen. Later drawings
 * cover earlier ones, so the order of the calls matters. The painter member supplies the contact
 * sheet's fonts, while the mocks choose theirs by family and point size.
 */
#include "artworkSheets.h"

#include "artContract.h"
#include "artworkBudget.h"
#include "artworkCatalogue.h"
#include "artworkPainter.h"
#include "gameNumbers.h"
#include "matchView.h"
#include "playerWords.h"
#include "qtText.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

#include <algorithm>
#include <vector>

namespace {

const QColor background{art::background};
const QColor text_colour{art::light_ink};
const QColor label_colour{250, 250, 255, 170};
const QColor current_player_colour{art::current_player};
const QColor winner_colour{art::winner};
const QColor field_colour{art::name_field};
const QColor field_border_colour{art::dark_ink};

constexpr int sheet_width = 1400;
constexpr int sheet_max_height = 4000;
constexpr int sheet_margin = 32;
constexpr int sheet_gap = 24;
constexpr int heading_height = 40;
constexpr int item_label_height = 22;
constexpr qreal heading_size = 20.0;
constexpr qreal item_label_size = 13.0;
constexpr int label_char_width = 8;  // advance of Fira Code at item_label_size
constexpr int dots_per_metre_96dpi = 3780;  // so that point sizes mean what they mean on screen

constexpr int field_frame = art::field_border_width;
constexpr int field_text_inset = art::field_text_margin;

// Filled with the background, so that transparent pixels of the images show that colour. The
// resolution is set before anything is drawn because point sizes are converted with it: at 96 dpi,
// 12 points are 16 pixels.
QImage canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(dots_per_metre_96dpi);
    image.setDotsPerMeterY(dots_per_metre_96dpi);
    image.fill(background);
    return image;
}

QFont pointFont(const QString& family, qreal points)
{
    QFont font(family);
    font.setBold(true);
    font.setPointSizeF(points);
    return font;
}

void drawCentred(QPainter& painter, const QImage& image, int centre_x, int centre_y)
{
    painter.drawImage(centre_x - image.width() / 2, centre_y - image.height() / 2, image);
}

// One element of the contact sheet: an image, optionally named below it.
struct SheetItem {
    const QImage* image;
    QString label;
};

}  // namespace

ArtworkSheets::ArtworkSheets(const ArtworkCatalogue& catalogue_, const ArtworkPainter& painter_)
    : catalogue(catalogue_), painter(painter_)
{
}

QImage ArtworkSheets::contactSheet() const
{
    struct Section {
        QString folder;  // under images/; empty for the images directly in it
        std::vector<SheetItem> items;
        bool tiles;  // tiles touch, as on the board, so their margins show the real gap
    };
    std::vector<Section> sections;
    // Takes whatever matches no tile folder. It must come first and exist even when it stays
    // empty, because the search below starts one past it.
    sections.push_back({QString(), {}, false});
    // A prefix that underImages gives as "a/b" yields the folder "a/"; the slash keeps a path such
    // as "ab/c" out of it.
    for (std::string_view prefix :
         {art::empty_tile_prefix, art::right_tile_prefix, art::semi_correct_tile_prefix, art::wrong_tile_prefix})
        sections.push_back(
            {ArtworkCatalogue::underImages(prefix).section(QLatin1Char('/'), 0, 0) + QLatin1Char('/'), {}, true});
    for (const ArtworkCatalogue::Entry& entry : catalogue.entries()) {
        // Skips the first section: its folder name is empty, which any path starts with, so it
        // would take every entry.
        const auto section = std::find_if(sections.begin() + 1, sections.end(),
                                           [&](const Section& s) { return entry.path.startsWith(s.folder); });
        (section == sections.end() ? sections.front() : *section).items.push_back({&entry.image, entry.path});
    }

    // All sections together must fit into sheet_max_height, since painting beyond an image's edge
    // is cut off.
    QImage sheet = canvas(sheet_width, sheet_max_height);  // cropped to what is used
    QPainter paint(&sheet);
    paint.setRenderHint(QPainter::Antialiasing);
    const QFont heading_font = painter.letterFont(heading_size);
    const QFont label_font = painter.letterFont(item_label_size);
    int y = sheet_margin;
    for (const Section& section : sections) {
        paint.setFont(heading_font);
        paint.setPen(text_colour);
        paint.drawText(QRect(sheet_margin, y, sheet_width, heading_height), Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("images/%1  (%2)").arg(section.folder).arg(section.items.size()));
        y += heading_height;
        int x = sheet_margin;
        int row_height = 0;
        paint.setFont(label_font);
        paint.setPen(label_colour);
        for (const SheetItem& item : section.items) {
            const int gap = section.tiles ? 0 : sheet_gap;
            // Estimated from the character count, so that a long label under a narrow image does
            // not run into the next item: 20 characters reserve 160 pixels.
            const int label_width = section.tiles ? 0 : static_cast<int>(item.label.size()) * label_char_width;
            const int width = std::max(item.image->width(), label_width);
            // Wraps before an item that would cross the right margin at 1368. Tiles of 100 pixels
            // go thirteen to a row: the thirteenth ends at 1332, a fourteenth would end at 1432.
            if (x + width > sheet_width - sheet_margin) {
                x = sheet_margin;
                y += row_height + gap;
                row_height = 0;
            }
            paint.drawImage(x, y, *item.image);
            int height = item.image->height();
            if (!section.tiles) {
                paint.drawText(QRect(x, y + height + 4, width + 40, item_label_height), Qt::AlignLeft, item.label);
                height += item_label_height + 4;
            }
            row_height = std::max(row_height, height);
            x += width + gap;
        }
        // The last row's height is still to be added, as the loop adds it only on wrapping. A
        // section without items advances by its heading and the gap.
        y += row_height + sheet_gap;
    }
    paint.end();
    // y already ends in a gap of 24, which gives way to the margin of 32, so the height is y + 8.
    return sheet.copy(0, 0, sheet_width, y + sheet_margin - sheet_gap);
}

// With names_refused the first field is empty, the button takes its mouseover image and the
// warning appears; otherwise both fields hold names.
QImage ArtworkSheets::menuMock(bool names_refused) const
{
    namespace b = artwork_budget;
    QImage screen = canvas(b::screen_width, b::menu_height);
    QPainter paint(&screen);
    paint.setRenderHint(QPainter::Antialiasing);
    const int left = b::frame_padding_x + b::element_padding_x;
    const QFont field_font = pointFont(qtText(art::field_font), art::field_point_size);

    // Paints the frame as a full rectangle and the field over it, inset on each side by
    // field_frame, so that what stays visible is the border.
    auto drawField = [&](int top, const QString& text) {
        const QRect frame(left, top, b::column_width, b::name_field_height);
        paint.fillRect(frame, field_border_colour);
        const QRect field = frame.adjusted(field_frame, field_frame, -field_frame, -field_frame);
        paint.fillRect(field, field_colour);
        paint.setFont(field_font);
        paint.setPen(text_colour);
        paint.drawText(field.adjusted(field_text_inset, 0, -field_text_inset, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    };

    const QImage& title = catalogue.image(ArtworkCatalogue::underImages(art::title_image));
    paint.drawImage(b::screen_width / 2 - title.width() / 2, b::frame_padding_y, title);
    // From here y runs down the column by the budget's heights, not the images' own, so a caption
    // of another height would not move what follows.
    int y = b::frame_padding_y + b::title_height + b::menu_block_gap;
    paint.drawImage(left, y, catalogue.image(ArtworkCatalogue::underImages(art::player1_caption_image)));
    y += b::caption_height;
    drawField(y, names_refused ? QString() : QStringLiteral("Ana"));
    y += b::name_field_height + b::second_caption_gap;
    paint.drawImage(left, y, catalogue.image(ArtworkCatalogue::underImages(art::player2_caption_image)));
    y += b::caption_height;
    drawField(y, QStringLiteral("Bruno"));

    const QImage& button = catalogue.image(
        ArtworkCatalogue::underImages(names_refused ? art::play_button_mouseover_image : art::play_button_image));
    paint.drawImage(b::screen_width / 2 - button.width() / 2, b::menu_height - b::frame_padding_y - button.height(),
                    button);
    // Drawn last, so that it lies over whatever it crosses.
    if (names_refused)
        drawCentred(paint, catalogue.image(ArtworkCatalogue::underImages(art::names_warning_image)),
                    b::screen_width / 2, b::names_notice_centre_y);
    return screen;
}

// Shows two moments of one match. During play it is Bruno's turn, with three words scored and a
// fourth being typed; at the end the fourth word equals the hidden one, Bruno has the winner's
// colour, dashes replace the scores and the closing texts are added.
QImage ArtworkSheets::gameMock(bool match_ended) const
{
    namespace b = artwork_budget;
    QImage screen = canvas(b::screen_width, b::game_height);
    QPainter paint(&screen);
    paint.setRenderHint(QPainter::Antialiasing);
    const int left = b::frame_padding_x + b::element_padding_x;

    const QImage& title = catalogue.image(ArtworkCatalogue::underImages(art::title_image));
    paint.drawImage(b::screen_width / 2 - title.width() / 2, b::title_top, title);

    // A match between Ana and Bruno, with the hidden word "campo".
    const QColor bruno_colour = match_ended ? winner_colour : current_player_colour;
    const QString ana_score = match_ended ? QStringLiteral("---") : QStringLiteral("030");
    const QString bruno_score = match_ended ? QStringLiteral("---") : QStringLiteral("020");
    const QFont name_font = pointFont(qtText(art::letter_font), art::name_point_size);
    const QFont score_font = pointFont(qtText(art::letter_font), art::score_point_size);
    const QRect name_box(left, b::score_row_top, b::column_width, b::score_name_height);
    const QRect score_box(left, b::score_row_top + b::score_name_height, b::column_width, b::score_value_height);
    paint.setFont(name_font);
    paint.setPen(text_colour);
    paint.drawText(name_box, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("ANA"));
    paint.setPen(bruno_colour);
    paint.drawText(name_box, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("BRUNO"));
    paint.setFont(score_font);
    paint.setPen(text_colour);
    paint.drawText(score_box, Qt::AlignLeft | Qt::AlignVCenter, ana_score);
    paint.setPen(bruno_colour);
    paint.drawText(score_box, Qt::AlignRight | Qt::AlignVCenter, bruno_score);

    // Notices lie behind the board, so they are drawn first.
    drawCentred(paint,
                catalogue.image(ArtworkCatalogue::underImages(
                    art::notice_images[match_ended ? correct_word_notice : invalid_word_notice])),
                b::notice_centre_x, b::notice_centre_y);

    struct ScoredRow {
        QString word;
        int hits[b::board_columns];
    };
    // One number per letter, compared below with hit_right and hit_elsewhere. Against "campo", the
    // p of "pombo" is 5 because it belongs elsewhere, and the first o is 0 because the hidden
    // word's only o is matched by the last letter.
    const ScoredRow scored[] = {
        {QStringLiteral("terra"), {0, 0, 0, 0, 5}},
        {QString::fromUtf8("s\u00e1bio"), {0, 10, 0, 0, 10}},
        {QStringLiteral("pombo"), {5, 0, 10, 0, 10}},
        {QStringLiteral("campo"), {10, 10, 10, 10, 10}},
    };
    const int scored_rows = match_ended ? 4 : 3;
    const auto tile = ArtworkCatalogue::tilePath;
    const auto setOf = [](int hit) {
        if (hit == hit_right)
            return art::right_tile_prefix;
        return hit == hit_elsewhere ? art::semi_correct_tile_prefix : art::wrong_tile_prefix;
    };
    // Starts with the empty tile everywhere, so that rows which no step below fills still have an
    // image to draw.
    std::vector<std::vector<QString>> board(
        b::board_rows, std::vector<QString>(b::board_columns, ArtworkCatalogue::underImages(art::empty_tile_image)));
    for (int row = 0; row < scored_rows; ++row)
        for (int column = 0; column < b::board_columns; ++column) {
            const int hit = scored[row].hits[column];
            // One letter is one QChar here: the accented letter of the second word is a single
            // code point, so column 1 yields it whole.
            const QString letter = scored[row].word.mid(column, 1);
            board[row][column] = tile(setOf(hit), letter);
        }
    // Row 3 is free during play, as the scored words fill rows 0 to 2. The list replaces the whole
    // row and so must hold board_columns entries: two typed letters, the selected tile and two
    // more of the selected row.
    if (!match_ended) {
        const QString selected_row = tile(art::empty_tile_prefix, qtText(art::selected_row_key));
        board[3] = {tile(art::empty_tile_prefix, QStringLiteral("c")),
                    tile(art::empty_tile_prefix, QStringLiteral("a")),
                    tile(art::empty_tile_prefix, qtText(art::selected_tile_key)), selected_row, selected_row};
    }
    // Multiplies before halving, so that an odd number of columns is centred too: five tiles of 60
    // pixels start 150 left of the middle.
    const int board_left = b::screen_width / 2 - b::board_columns * b::tile_size / 2;
    for (int row = 0; row < b::board_rows; ++row)
        for (int column = 0; column < b::board_columns; ++column)
            paint.drawImage(board_left + column * b::tile_size, b::board_top + row * b::tile_size,
                            catalogue.image(board[row][column]));

    if (match_ended) {
        paint.setPen(text_colour);
        paint.setFont(pointFont(qtText(art::letter_font), art::end_word_point_size));
        // The budget gives the text's centre but QRect wants its top: a centre of 500 with a
        // height of 40 starts at 480.
        paint.drawText(QRect(0, b::end_word_centre_y - b::end_word_height / 2, b::screen_width, b::end_word_height),
                       Qt::AlignCenter, qtText(words::revealed_word_shown).arg(QStringLiteral("CAMPO")));
        paint.setFont(pointFont(qtText(art::letter_font), art::end_hint_point_size));
        paint.drawText(QRect(0, b::end_hint_centre_y - b::end_hint_height / 2, b::screen_width, b::end_hint_height),
                       Qt::AlignCenter, qtText(words::play_again));
    }
    return screen;
}
