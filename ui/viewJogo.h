#pragma once

#include "boardTiles.h"
#include "matchView.h"

#include <QFrame>
#include <QPixmap>
#include <QString>

#include <array>
#include <memory>
#include <string>

class ImageCatalogue;
class InterfaceJogador;
class KeyTiming;
class ScreenFrame;
class QKeyEvent;
class MatchNarrator;
class QLabel;
class Quelvo;

// The game screen: score row, the shared board of six rows of five tiles,
// the notices and the end of a match. It is the match controller's view,
// owns the controller (created once, in open) and every image it shows.
// A Qt child of the window's container, built at start-up beneath the menu.
class Game : public QFrame, public MatchView {
    Q_OBJECT

public:
    // Takes its images from `images`, which it does not keep.
    Game(QWidget* parent_container, InterfaceJogador& window, ImageCatalogue& images);
    ~Game() override;

    // Shows the window as the game, names in capitals, and starts the first
    // match. A word list that cannot be used ends the run with its message.
    void open(const QString& name1, const QString& name2);
    void resetBoard();
    // Lays out and draws the screen's text off the screen, in each of its
    // fonts, so that the first frame after Play finds their font engines,
    // shapes and glyphs ready. For a moment when nothing else waits: after
    // the menu's first frame.
    void prepareText();

    void refreshScore(int scorePlayer1, int scorePlayer2) override;
    void setCurPlayer(int player) override;
    void showNotification(int code, bool autoFade = true) override;
    void refreshBoard(const HitList& hit_list, const std::string& word) override;
    void notifyWinner(int player, const std::string& word, bool rightWord = true) override;

    // The two key handlers: typing while a match runs, and the restart
    // after it has ended.
    void takeInput(QKeyEvent* keyPress);
    void resetGame(QKeyEvent* keyPress);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Tab is an ordinary key here, never a focus move.
    bool focusNextPrevChild(bool next) override;

private:
    static constexpr int rows = game::rows;
    static constexpr int columns = game::word_length;

    void buildScoreRow();
    void buildNotices();
    void initBoardImages(ImageCatalogue& images);
    void buildBoard();
    void buildEndTexts();
    QLabel* imageLabel(QWidget* owner, const QPixmap& image);
    QLabel* textLabel(QWidget* owner, int point_size);

    void nameScoreRow();
    void settleLayout();
    void startNextMatch();
    void typeLetter(const QString& letter);
    void eraseLetter();
    void submitRow();
    QLabel& tile(int row, int column) const;

    InterfaceJogador& parent; // the window; not owned

    QPixmap title_image;
    QPixmap five_letters_warning_image;
    QPixmap invalid_word_warning_image;
    QPixmap correct_word_warning_image;
    QPixmap draw_warning_image;
    // Tile images by key: a letter, or for `empty` also "" (the empty
    // tile), "selected-row" and "selected-tile".
    ImageSet empty;
    ImageSet right;
    ImageSet semi_correct;
    ImageSet wrong;
    // Shows the tiles' states from the four sets above; declared after them.
    BoardTiles tiles{empty, right, semi_correct, wrong};

    // Every label and frame below is a Qt child of this screen.
    ScreenFrame* mainframe = nullptr;
    QWidget* score_player1 = nullptr;
    QWidget* score_player2 = nullptr;
    QLabel* player1_name = nullptr;
    QLabel* player2_name = nullptr;
    QLabel* player1_score = nullptr;
    QLabel* player2_score = nullptr;
    std::array<QLabel*, 4> warnings{}; // by notification code
    QWidget* board_frame = nullptr;
    std::array<std::array<QLabel*, columns>, rows> board{};
    QLabel* end_message_word = nullptr;
    QLabel* end_message = nullptr;

    // The letters typed into the row in play; scored rows keep theirs
    // until the next board reset.
    std::array<std::array<QString, columns>, rows> board_value;
    int cur_row = 0;    // 6 once all six rows are scored
    int cur_column = 0; // 5 when the row in play is full

    // Where key presses go: none before open, then takeInput or resetGame.
    void (Game::*key_handler)(QKeyEvent*) = nullptr;
    // Which key presses reach the handler: held keys, the end of a match.
    // A Qt child, installed on this screen.
    KeyTiming* key_timing = nullptr;

    std::unique_ptr<Quelvo> controller;
    // Tells the match to a screen reader; owned, made with the screen.
    std::unique_ptr<MatchNarrator> narrator;
};
