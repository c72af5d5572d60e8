#pragma once

#include <array>
#include <string>

#include "gameNumbers.h"

// The notices of the game screen, by the code the view is given.
enum Notification {
    five_letters_notice = 0,
    invalid_word_notice = 1,
    correct_word_notice = 2,
    draw_notice = 3,
};

// The winner code of a match that ended level; 0 and 1 name the winner.
constexpr int draw_result = 2;

// One hit value per letter of a guess, leftmost first.
using HitList = std::array<int, game::word_length>;

// What the match controller reports to the screen that shows the match. The
// controller holds its view by reference and never asks it anything back.
class MatchView {
public:
    virtual ~MatchView();

    virtual void refreshScore(int scorePlayer1, int scorePlayer2) = 0;
    virtual void setCurPlayer(int player) = 0;
    // code: a Notification.
    virtual void showNotification(int code, bool autoFade = true) = 0;
    // word is the list form of the accepted guess; hit_list[i] scores letter i.
    virtual void refreshBoard(const HitList& hit_list, const std::string& word) = 0;
    // player: 0 or 1 for a winner, draw_result for a draw; word is the hidden word.
    virtual void notifyWinner(int player, const std::string& word, bool rightWord = true) = 0;
};
