/*
 * Turns the labels of a game screen into a plain Board and judges whether that board has the shape
 * of a running or an ended match. The constructor looks up the labels once and keeps raw pointers,
 * so the screen must outlive the reader. Each read() then classifies the tiles afresh from
 * accessible name and image. The shape checks and the text form are static and work on the
 * returned Board alone.
 */
#include "boardReader.h"

#include "viewJogo.h"

#include <QLabel>
#include <QStringList>

#include <algorithm>
#include <stdexcept>

namespace {

// Both must equal the array sizes in the header, since the loops index with them unchecked.
constexpr int rows = 6;
constexpr int columns = 5;

// The screen's accessible names for the tile states.
const QString name_empty = QStringLiteral("casa vazia");
const QString name_selected_row = QStringLiteral("casa livre da linha em jogo");
const QString name_selected = QStringLiteral("próxima letra");
// The comma belongs to the suffix, so cutting the suffix off leaves just the letter.
const QString suffix_typed = QStringLiteral(", digitada");
const QString suffix_right = QStringLiteral(", lugar certo");
const QString suffix_elsewhere = QStringLiteral(", letra em outro lugar");
const QString suffix_absent = QStringLiteral(", letra ausente");

// Throws instead of returning null, so the stored labels can be dereferenced later without a
// check.
QLabel* childLabel(Game& game, const QString& name)
{
    auto* label = game.findChild<QLabel*>(name);
    if (!label)
        throw std::runtime_error("the game screen has no label " + name.toStdString());
    return label;
}

bool isScored(const Tile& tile)
{
    return tile.kind == Tile::Kind::right || tile.kind == Tile::Kind::elsewhere
        || tile.kind == Tile::Kind::absent;
}

} // namespace

BoardReader::BoardReader(Game& game)
{
    // Row comes first and both count from zero: row 2, column 3 is "tile23".
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            tiles[row][column] = childLabel(game, QStringLiteral("tile%1%2").arg(row).arg(column));
    end_message = childLabel(game, QStringLiteral("end_message"));
    end_message_word = childLabel(game, QStringLiteral("end_message_word"));
    for (int notice = 0; notice < 4; ++notice)
        notices[notice] = childLabel(game, QStringLiteral("warning%1").arg(notice));
}

Board BoardReader::read()
{
    Board board;
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column)
            board[row][column] = classify(*tiles[row][column]);
    return board;
}

bool BoardReader::matchOver() const
{
    // isHidden() tells whether the label itself is hidden, so the answer does not depend on the
    // window being on screen.
    return !end_message->isHidden() && !end_message_word->isHidden();
}

bool BoardReader::noticeShown(int code) const
{
    // The code is the number in the label's name and indexes the array directly, so it must be 0
    // to 3.
    return !notices[code]->isHidden();
}

Tile BoardReader::classify(const QLabel& label)
{
    const QString name = label.accessibleName();
    // "A, digitada" gives "a".
    auto letterBefore = [&](const QString& suffix) { return name.chopped(suffix.size()).toLower(); };
    Tile named;
    if (name == name_empty)
        named.kind = Tile::Kind::empty;
    else if (name == name_selected_row)
        named.kind = Tile::Kind::selected_row;
    else if (name == name_selected)
        named.kind = Tile::Kind::selected;
    else if (name.endsWith(suffix_typed))
        named = {Tile::Kind::typed, letterBefore(suffix_typed)};
    else if (name.endsWith(suffix_right))
        named = {Tile::Kind::right, letterBefore(suffix_right)};
    else if (name.endsWith(suffix_elsewhere))
        named = {Tile::Kind::elsewhere, letterBefore(suffix_elsewhere)};
    else if (name.endsWith(suffix_absent))
        named = {Tile::Kind::absent, letterBefore(suffix_absent)};
    else
        return named;
    // A letter without a tile of its own is drawn with another letter's.
    const Tile shown = tile_reader.read(label.pixmap());
    // The kind must match in every case; a differing letter is excused only if the named tile has
    // no image.
    const bool agree = shown.kind == named.kind && (shown.letter == named.letter || !tile_reader.hasImage(named));
    return agree ? named : Tile{};
}

std::optional<Cursor> BoardReader::runningShape(const Board& board, QString& why)
{
    Cursor cursor;
    // Stops at the first row that is not fully scored. A partly scored row stops it too and fails
    // the checks below.
    while (cursor.row < rows && std::all_of(board[cursor.row].begin(), board[cursor.row].end(), isScored))
        ++cursor.row;
    // Must come before the row in play is taken, which would index past the last row.
    if (cursor.row == rows) {
        why = QStringLiteral("all six rows are scored while the match runs");
        return std::nullopt;
    }
    const auto& in_play = board[cursor.row];
    while (cursor.column < columns && in_play[cursor.column].kind == Tile::Kind::typed) {
        cursor.typed += in_play[cursor.column].letter;
        ++cursor.column;
    }
    // Five typed letters leave column at 5, a valid row without a cursor tile. With "te" typed,
    // column is 2 and tile 2 must be the cursor.
    if (cursor.column < columns) {
        if (in_play[cursor.column].kind != Tile::Kind::selected) {
            why = QStringLiteral("row %1 has no cursor after its typed letters").arg(cursor.row);
            return std::nullopt;
        }
        for (int column = cursor.column + 1; column < columns; ++column)
            if (in_play[column].kind != Tile::Kind::selected_row) {
                why = QStringLiteral("row %1 tile %2 is not a free tile of the row in play").arg(cursor.row).arg(column);
                return std::nullopt;
            }
    }
    for (int row = cursor.row + 1; row < rows; ++row)
        for (const Tile& tile : board[row])
            if (tile.kind != Tile::Kind::empty) {
                why = QStringLiteral("row %1, below the row in play, is not empty").arg(row);
                return std::nullopt;
            }
    return cursor;
}

bool BoardReader::endedShape(const Board& board, int scored_rows, QString& why)
{
    for (int row = 0; row < rows; ++row)
        for (const Tile& tile : board[row]) {
            // With scored_rows 3, rows 0 to 2 must be scored and rows 3 to 5 empty.
            const bool fits = row < scored_rows ? isScored(tile) : tile.kind == Tile::Kind::empty;
            if (!fits) {
                why = QStringLiteral("after the end of the match row %1 is not %2")
                          .arg(row)
                          .arg(row < scored_rows ? QStringLiteral("scored") : QStringLiteral("empty"));
                return false;
            }
        }
    return true;
}

QString BoardReader::describe(const Board& board)
{
    QStringList lines;
    for (const auto& row : board) {
        QStringList codes;
        for (const Tile& tile : row)
            codes << codeOf(tile);
        lines << codes.join(QLatin1Char(' '));
    }
    return lines.join(QLatin1Char('/'));
}
