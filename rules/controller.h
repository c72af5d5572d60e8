#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "jogador.h"
#include "matchView.h"

class BancoPalavras;

// Runs every match of the run between the same two players: draws the hidden
// word and the first player, judges and scores each entry, passes the turn
// and decides the end. Owned by the game screen; reports only through the
// MatchView it was given.
class Quelvo {
public:
    Quelvo(std::string player1_name, std::string player2_name, MatchView& interface);
    // The same with a word bank already loaded, which it takes over.
    Quelvo(std::string player1_name, std::string player2_name, MatchView& interface,
           std::unique_ptr<BancoPalavras> bank);
    ~Quelvo();
    Quelvo(const Quelvo&) = delete;
    Quelvo& operator=(const Quelvo&) = delete;

    void novaPartida();
    Jogador& selectRandomPlayer();
    void verifyEntry(const std::string& entry);
    void nextTurn();
    HitList verifyLetters(const std::string& entry) const;
    int calculateScore(const HitList& hit_list) const;

    // Read-only views of the match state.
    const std::string& randomWord() const;
    const Jogador& player(int index) const;
    // 0 or 1; -1 before the first match.
    int currentPlayer() const;
    int turnCounter() const;
    // Empty until the first accepted guess.
    const std::optional<HitList>& hitList() const;

private:
    int indexOf(const Jogador& record) const;
    void endMatch(int winner, bool rightWord);

    std::array<Jogador, 2> players_list;
    std::string random_word;
    // random_word folded, made once per match for verifyLetters.
    std::u32string folded_random_word;
    // Points into players_list; null until the first match starts.
    Jogador* cur_player = nullptr;
    int turn_counter = 1;
    std::optional<HitList> hit_list;
    // Not owned: the game screen owns this controller and outlives it.
    MatchView& interface;
    std::unique_ptr<BancoPalavras> word_base;
    // False before the first match and after notifyWinner: entries that
    // arrive then are ignored instead of scoring a match that is over.
    bool match_running = false;
};
