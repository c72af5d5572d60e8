#pragma once

#include "imageSet.h"

#include <QPixmap>
#include <QString>
#include <QStringList>

#include <string>

class QLabel;

// The states of the board's tiles: the image that each state shows and the
// words that a screen reader says for it. Borrows the game screen's four
// image sets, which the screen owns and keeps for as long as this lives;
// the tile labels are the screen's too.
class BoardTiles {
public:
    BoardTiles(const ImageSet& empty, const ImageSet& right, const ImageSet& semi_correct, const ImageSet& wrong);

    // Where the tile lies, for a screen reader: "linha 1, casa 1" at the top left.
    static void describe(QLabel& tile, int row, int column);
    // The letters of a list word, one per character, as the tiles show them.
    static QStringList lettersOf(const std::string& word);

    const QPixmap& emptyImage() const;
    void showEmpty(QLabel& tile) const;
    void showSelectedRow(QLabel& tile) const;
    void showSelected(QLabel& tile) const;
    void showTyped(QLabel& tile, const QString& letter) const;
    // A scored letter, by its hit value.
    void showScored(QLabel& tile, int hit, const QString& letter) const;

private:
    const QPixmap& scoredImage(const ImageSet& set, const QString& letter) const;

    const ImageSet& empty; // the game screen's sets; not owned
    const ImageSet& right;
    const ImageSet& semi_correct;
    const ImageSet& wrong;
};
