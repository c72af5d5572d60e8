#pragma once

#include <string>
#include <vector>

#include "matchView.h"

// A MatchView that writes down every call it receives, one line each, such
// as "refreshBoard 10,5,0,0,0 terra", so a test can compare whole sequences.
class RecordingView : public MatchView {
public:
    void refreshScore(int scorePlayer1, int scorePlayer2) override;
    void setCurPlayer(int player) override;
    void showNotification(int code, bool autoFade = true) override;
    void refreshBoard(const HitList& hit_list, const std::string& word) override;
    void notifyWinner(int player, const std::string& word, bool rightWord = true) override;

    std::vector<std::string> calls;
};
