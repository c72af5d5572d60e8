#include "controller.h"

#include <algorithm>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

#include "bancoPalavras.h"
#include "gameNumbers.h"
#include "matchView.h"
#include "pathResolver.h"
#include "randomGenerator.h"
#include "wordForms.h"

namespace {

// Never a character of a folded word: stands for an entry byte that is not
// an ASCII letter, or a position past the end of the entry.
constexpr char32_t no_letter = 0xFFFFFFFF;

} // namespace

Quelvo::Quelvo(std::string player1_name, std::string player2_name, MatchView& view)
    : Quelvo(std::move(player1_name), std::move(player2_name), view,
             std::make_unique<BancoPalavras>(resource_path("./brazilian")))
{
}

Quelvo::Quelvo(std::string player1_name, std::string player2_name, MatchView& view,
               std::unique_ptr<BancoPalavras> bank)
    : players_list{Jogador(std::move(player1_name)), Jogador(std::move(player2_name))}
    , interface(view)
    , word_base(std::move(bank))
{
}

Quelvo::~Quelvo() = default;

void Quelvo::novaPartida()
{
    // Both forms are ready before anything changes, so a failure leaves the
    // controller as it was.
    std::string hidden = word_base->getRandomWord(game::word_length);
    std::string folded;
    WordForms::appendFoldedForm(hidden, folded);
    random_word = std::move(hidden);
    folded_random_word = WordForms::codePoints(folded);

    cur_player = &selectRandomPlayer();
    players_list[0].setScore(0);
    players_list[1].setScore(0);
    interface.refreshScore(0, 0);
    interface.setCurPlayer(indexOf(*cur_player));
    turn_counter = 1;
    match_running = true;
}

Jogador& Quelvo::selectRandomPlayer()
{
    std::uniform_int_distribution<int> pick(0, 1);
    return players_list[static_cast<std::size_t>(pick(RandomGenerator::engine()))];
}

void Quelvo::verifyEntry(const std::string& entry)
{
    if (!match_running)
        return;
    const std::optional<std::string> word = word_base->verifyWord(entry);
    if (!word) {
        interface.showNotification(invalid_word_notice);
        return;
    }
    hit_list = verifyLetters(entry);
    interface.refreshBoard(*hit_list, *word);
    if (std::all_of(hit_list->begin(), hit_list->end(), [](int hit) { return hit == hit_right; })) {
        endMatch(indexOf(*cur_player), true);
        return;
    }
    cur_player->setScore(calculateScore(*hit_list));
    const int first = players_list[0].getScore();
    const int second = players_list[1].getScore();
    interface.refreshScore(first, second);
    if (turn_counter >= game::rows) {
        endMatch(first > second ? 0 : first < second ? 1 : draw_result, false);
        return;
    }
    nextTurn();
}

void Quelvo::endMatch(int winner, bool rightWord)
{
    match_running = false;
    interface.notifyWinner(winner, random_word, rightWord);
}

void Quelvo::nextTurn()
{
    if (cur_player == nullptr)
        return; // no match has started: there is no turn to pass
    ++turn_counter;
    cur_player = &players_list[static_cast<std::size_t>(1 - indexOf(*cur_player))];
    interface.setCurPlayer(indexOf(*cur_player));
}

// Two passes over the folded hidden word: right places first, then each
// remaining entry letter, left to right, takes the leftmost free match. A
// folded word longer than five offers its extra characters to the second pass
// only; one shorter than five has nothing to match at its missing positions.
HitList Quelvo::verifyLetters(const std::string& entry) const
{
    const std::u32string& hidden = folded_random_word;
    auto letter = [&](std::size_t i) {
        const auto byte = i < entry.size() ? static_cast<unsigned char>(entry[i]) : 0x80;
        return byte < 0x80 ? static_cast<char32_t>(byte) : no_letter;
    };
    HitList hits{};
    std::vector<bool> hidden_used(hidden.size(), false);
    for (std::size_t i = 0; i < hits.size(); ++i) {
        if (i < hidden.size() && hidden[i] == letter(i)) {
            hidden_used[i] = true;
            hits[i] = hit_right;
        }
    }
    for (std::size_t i = 0; i < hits.size(); ++i) {
        if (hits[i] == hit_right)
            continue;
        for (std::size_t j = 0; j < hidden.size(); ++j) {
            if (!hidden_used[j] && hidden[j] == letter(i)) {
                hidden_used[j] = true;
                hits[i] = hit_elsewhere;
                break;
            }
        }
    }
    return hits;
}

int Quelvo::calculateScore(const HitList& hits) const
{
    const int current = cur_player != nullptr ? cur_player->getScore() : 0;
    return std::accumulate(hits.begin(), hits.end(), current);
}

const std::string& Quelvo::randomWord() const
{
    return random_word;
}

const Jogador& Quelvo::player(int index) const
{
    return players_list.at(static_cast<std::size_t>(index));
}

int Quelvo::currentPlayer() const
{
    return cur_player != nullptr ? indexOf(*cur_player) : -1;
}

int Quelvo::turnCounter() const
{
    return turn_counter;
}

const std::optional<HitList>& Quelvo::hitList() const
{
    return hit_list;
}

int Quelvo::indexOf(const Jogador& record) const
{
    return &record == &players_list[1] ? 1 : 0;
}
