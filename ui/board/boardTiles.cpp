#include "boardTiles.h"

#include "imageCatalogue.h"
#include "matchView.h"

#include <QLabel>

namespace {

const QString& key_empty = ImageCatalogue::empty_key;
const QString& key_selected_row = ImageCatalogue::selected_row_key;
const QString& key_selected_tile = ImageCatalogue::selected_tile_key;

// A letter without a tile of its own is drawn with the tile of its base
// letter: ü as u, à as a.
QString baseLetter(const QString& letter)
{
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
    tile.setAccessibleDescription(QStringLiteral("linha %1, casa %2").arg(row + 1).arg(column + 1));
}

// Decomposed accents are composed first, so that "a" plus a combining acute
// is the one letter á.
QStringList BoardTiles::lettersOf(const std::string& word)
{
    QStringList letters;
    const QString composed = QString::fromStdString(word).normalized(QString::NormalizationForm_C);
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
    tile.setAccessibleName(QStringLiteral("casa vazia"));
}

void BoardTiles::showSelectedRow(QLabel& tile) const
{
    tile.setPixmap(empty.at(key_selected_row));
    tile.setAccessibleName(QStringLiteral("casa livre da linha em jogo"));
}

void BoardTiles::showSelected(QLabel& tile) const
{
    tile.setPixmap(empty.at(key_selected_tile));
    tile.setAccessibleName(QStringLiteral("próxima letra"));
}

void BoardTiles::showTyped(QLabel& tile, const QString& letter) const
{
    tile.setPixmap(empty.at(letter));
    tile.setAccessibleName(QStringLiteral("%1, digitada").arg(letter.toUpper()));
}

void BoardTiles::showScored(QLabel& tile, int hit, const QString& letter) const
{
    const ImageSet& set = hit == hit_right ? right : hit == hit_elsewhere ? semi_correct : wrong;
    const QString state = hit == hit_right       ? QStringLiteral("lugar certo")
                          : hit == hit_elsewhere ? QStringLiteral("letra em outro lugar")
                                                 : QStringLiteral("letra ausente");
    tile.setPixmap(scoredImage(set, letter));
    tile.setAccessibleName(QStringLiteral("%1, %2").arg(letter.toUpper(), state));
}

const QPixmap& BoardTiles::scoredImage(const ImageSet& set, const QString& letter) const
{
    if (auto found = set.find(letter); found != set.end())
        return found->second;
    if (auto found = set.find(baseLetter(letter)); found != set.end())
        return found->second;
    return empty.at(key_empty);
}
