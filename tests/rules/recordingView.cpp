/*
 * Turns each view call into one line of text, the method's name and then its arguments in order,
 * and appends it to calls, which therefore keeps the order of arrival.
 */
#include "recordingView.h"

void RecordingView::refreshScore(int scorePlayer1, int scorePlayer2)
{
    calls.push_back("refreshScore " + std::to_string(scorePlayer1) + " "
                    + std::to_string(scorePlayer2));
}

void RecordingView::setCurPlayer(int player)
{
    calls.push_back("setCurPlayer " + std::to_string(player));
}

void RecordingView::showNotification(int code, bool autoFade)
{
    calls.push_back("showNotification " + std::to_string(code) + (autoFade ? " fade" : " stay"));
}

void RecordingView::refreshBoard(const HitList& hit_list, const std::string& word)
{
    std::string hits;
    // The comma goes before every hit but the first, so 10, 5, 0 gives "10,5,0".
    for (const int hit : hit_list)
        hits += (hits.empty() ? "" : ",") + std::to_string(hit);
    calls.push_back("refreshBoard " + hits + " " + word);
}

void RecordingView::notifyWinner(int player, const std::string& word, bool rightWord)
{
    calls.push_back("notifyWinner " + std::to_string(player) + " " + word
                    + (rightWord ? " found" : " on points"));
}
