#pragma once

#include <array>
#include <string>

// What the match controller reports to the screen that shows the match. The
// controller holds its view by reference and never asks it anything back.
class MatchView {
public:
    virtual ~MatchView();

    virtual void refreshScore(int scorePlayer1, int scorePlayer2) = 0;
    virtual void setCurPlayer(int player) = 0;
    // code: 0 five letters needed, 1 word not in the list, 2 a winner, 3 a draw.
    virtual void showNotification(int code, bool autoFade = true) = 0;
    // word is the list form of the accepted guess; hit_list[i] scores letter i.
    virtual void refreshBoard(const std::array<int, 5>& hit_list, const std::string& word) = 0;
    // player: 0 or 1 for a winner, 2 for a draw; word is the hidden word.
    virtual void notifyWinner(int player, const std::string& word, bool rightWord = true) = 0;
};
