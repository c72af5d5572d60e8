#pragma once

#include <QHash>
#include <QString>

#include <array>
#include <optional>

class Game;
class QLabel;

// What one tile of the board shows, read from the image on its label and the
// accessible name that goes with it.
struct Tile {
    enum class Kind { empty, selected_row, selected, typed, right, elsewhere, absent, unknown };
    Kind kind = Kind::unknown;
    QString letter; // lower case, for typed and scored tiles
};

using Board = std::array<std::array<Tile, 5>, 6>;

// Where a running match stands, as the board shows it.
struct Cursor {
    int row = 0;
    int column = 0;
    QString typed; // the letters of the row in play
};

// Reads a game screen from its widgets, as a player or a screen reader sees
// it, for tests that press many keys. Each tile's image must be the one its
// state stands for: the first time a state is seen its image is compared
// with the file of the resource tree, afterwards only its cache key. Holds
// the screen's labels without owning them.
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
    static QString describe(const Board& board);

private:
    Tile classify(const QLabel& label);
    bool imageMatches(const QLabel& label, const QString& state_key, const QString& file);

    std::array<std::array<QLabel*, 5>, 6> tiles{};
    QLabel* end_message = nullptr;
    QLabel* end_message_word = nullptr;
    std::array<QLabel*, 4> notices{};
    QHash<QString, qint64> image_of_state; // state key to the cache key seen first
};
