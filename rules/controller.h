#pragma once

#include <array>
#include <memory>
#include <string>

#include "jogador.h"

class BancoPalavras;
class MatchView;

// Runs every match of the run between the same two players: draws the hidden
// word and the first player, judges and scores each entry, passes the turn
// and decides the end. Owned by the game screen; reports only through the
// MatchView it was given.
class Quelvo {
public:
    Quelvo(std::string player1_name, std::string player2_name, MatchView& interface);
    ~Quelvo();
    Quelvo(const Quelvo&) = delete;
    Quelvo& operator=(const Quelvo&) = delete;

    void novaPartida();
    Jogador& selectRandomPlayer();
    void verifyEntry(const std::string& entry);
    void nextTurn();
    std::array<int, 5> verifyLetters(const std::string& entry) const;
    int calculateScore(const std::array<int, 5>& hit_list) const;
};
