/*
 * Turns a tile's state into a picture and a spoken name. The show methods set both together,
 * taking the picture from one of the four borrowed image sets and the words from phrases made
 * once. No tile's state is recorded here, so each call replaces the last and needs no set order.
 */
#include "boardTiles.h"

#include "imageList.h"
#include "matchNarrator.h"
#include "matchView.h"
#include "playerWords.h"
#include "qtText.h"

#include <QLabel>

namespace {

const QString& key_empty = ImageList::empty_key;
const QString& key_selected_row = ImageList::selected_row_key;
const QString& key_selected_tile = ImageList::selected_tile_key;

// The tiles' words, made once: a board reset names every tile anew.
const QString place_words = qtText(words::tile_place);
const QString empty_words = qtText(words::tile_empty);
const QString free_in_row_words = qtText(words::tile_free_in_row);
const QString next_words = qtText(words::tile_next);
const QString typed_words = qtText(words::tile_typed);
const QString scored_words = qtText(words::tile_scored);
const QString right_words = qtText(words::tile_right);
const QString elsewhere_words = qtText(words::tile_elsewhere);
const QString absent_words = qtText(words::tile_absent);

// A letter without a tile of its own is drawn with the tile of its base
// letter: ü as u, à as a.
QString baseLetter(const QString& letter)
{
    // Form D splits Ü into U and a combining mark; the mark is dropped and the rest lower-cased,
    // which gives u.
    QString base;
    for (QChar part : letter.normalized(QString::NormalizationForm_D))
        if (part.category() != QChar::Mark_NonSpacing)
            base.append(part);
    return base.toLower();
}

} // namespace

BoardTiles::BoardTiles(const ImageSet& empty_set, const ImageSet& right_set, const ImageSet& semi_correct_set,
                       const ImageSet& wrong_set)
    : empty(empty_set)
    , right(right_set)
    , semi_correct(semi_correct_set)
    , wrong(wrong_set)
{
}

void BoardTiles::describe(QLabel& tile, int row, int column)
{
    // Rows and columns count from 0: row 2, column 4 is told as 3 and 5. Kept in the description,
    // the place survives each change of name.
    tile.setAccessibleDescription(place_words.arg(row + 1).arg(column + 1));
}

// Decomposed accents are composed first, so that "a" plus a combining acute
// is the one letter á.
QStringList BoardTiles::lettersOf(const std::string& word)
{
    QStringList letters;
    const QString composed = QString::fromStdString(word).normalized(QString::NormalizationForm_C);
    // Walks code points, not QChars, so that a character stored as a surrogate pair stays one
    // entry.
    for (char32_t code_point : composed.toUcs4())
        letters.append(QString::fromUcs4(&code_point, 1));
    return letters;
}

const QPixmap& BoardTiles::emptyImage() const
{
    return empty.at(key_empty);
}

void BoardTiles::showEmpty(QLabel& tile) const
{
    tile.setPixmap(empty.at(key_empty));
    tile.setAccessibleName(empty_words);
}

void BoardTiles::showSelectedRow(QLabel& tile) const
{
    tile.setPixmap(empty.at(key_selected_row));
    tile.setAccessibleName(free_in_row_words);
}

void BoardTiles::showSelected(QLabel& tile) const
{
    tile.setPixmap(empty.at(key_selected_tile));
    tile.setAccessibleName(next_words);
}

void BoardTiles::showTyped(QLabel& tile, const QString& letter) const
{
    // Looked up without scoredImage's fallback, so the letter must itself be a key of the empty
    // set.
    tile.setPixmap(empty.at(letter));
    tile.setAccessibleName(typed_words.arg(MatchNarrator::letterName(letter)));
}

void BoardTiles::showScored(QLabel& tile, int hit, const QString& letter) const
{
    // Any hit value but the two named counts as absent. Picture and words must be chosen by the
    // same tests, or a reader hears another result than the one drawn.
    const ImageSet& set = hit == hit_right ? right : hit == hit_elsewhere ? semi_correct : wrong;
    const QString& state = hit == hit_right ? right_words : hit == hit_elsewhere ? elsewhere_words : absent_words;
    tile.setPixmap(scoredImage(set, letter));
    tile.setAccessibleName(scored_words.arg(MatchNarrator::letterName(letter), state));
}

const QPixmap& BoardTiles::scoredImage(const ImageSet& set, const QString& letter) const
{
    if (auto found = set.find(letter); found != set.end())
        return found->second;
    if (auto found = set.find(baseLetter(letter)); found != set.end())
        return found->second;
    // Neither the letter nor its base letter has a tile in this set, so the plain empty tile is
    // drawn.
    return empty.at(key_empty);
}
