#pragma once

#include "tileReader.h"

#include <QString>

#include <array>
#include <optional>

class Game;
class QLabel;

using Board = std::array<std::array<Tile, 5>, 6>;

// Where a running match stands, as the board shows it.
struct Cursor {
    int row = 0;
    int column = 0;
    QString typed; // the letters of the row in play
};

// Reads a game screen from its widgets, as a player or a screen reader sees
// it, for tests that press many keys. A tile is read from its accessible
// name, and its image must show the same. Holds the screen's labels without
// owning them.
class BoardReader {
public:
    explicit BoardReader(Game& game);

    // The board; a tile whose image disagrees with its state reads unknown.
    Board read();
    bool matchOver() const;
    bool noticeShown(int code) const;

    // The cursor, when the board holds the shape of a running match: scored
    // rows, the row in play (typed letters, the cursor, free tiles), then
    // empty rows. Otherwise no value, and `why` says what is wrong.
    static std::optional<Cursor> runningShape(const Board& board, QString& why);
    // True when the board holds the shape of an ended match: `scored_rows`
    // scored rows, all empty below.
    static bool endedShape(const Board& board, int scored_rows, QString& why);
    // The board in the suites' tile notation, rows apart by "/".
    static QString describe(const Board& board);

private:
    Tile classify(const QLabel& label);

    std::array<std::array<QLabel*, 5>, 6> tiles{};
    QLabel* end_message = nullptr;
    QLabel* end_message_word = nullptr;
    std::array<QLabel*, 4> notices{};
    TileReader tile_reader;
};
