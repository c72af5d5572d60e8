// Plays matches on an arbitrary word list with arbitrary entries and checks
// every call that the controller makes on its view. The input is eight bytes
// that seed the run's generator, a word list of any number of lines up to
// the first NUL byte, which the word bank loads from memory, and then five
// bytes for each entry (each mapped onto a to z), 36 at most. Entries go through
// verifyEntry one after another; when a match ends the next one starts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "bancoPalavras.h"
#include "controller.h"
#include "fuzzSupport.h"
#include "matchView.h"
#include "randomGenerator.h"
#include "wordForms.h"

namespace {

constexpr size_t seed_length = 8;
constexpr size_t entry_length = game::word_length;
constexpr int guesses_per_match = game::rows;
// Enough for a few matches; more would only slow each input down.
constexpr size_t most_entries = 6 * guesses_per_match;

struct Score {
    int first, second;
};
struct Player {
    int index;
};
struct Notice {
    int code;
    bool auto_fade;
};
struct Board {
    HitList hits;
    // A copy, because the checks read it after the call that passed the reference has returned.
    std::string word;
};
struct Winner {
    int player;
    std::string word;
    bool right_word;
};
using Call = std::variant<Score, Player, Notice, Board, Winner>;

// Keeps every call, for the checks after each step.
class RecordingView final : public MatchView {
public:
    void refreshScore(int first, int second) override { calls.emplace_back(Score{first, second}); }
    void setCurPlayer(int player) override { calls.emplace_back(Player{player}); }
    void showNotification(int code, bool auto_fade) override { calls.emplace_back(Notice{code, auto_fade}); }
    void refreshBoard(const HitList& hits, const std::string& word) override { calls.emplace_back(Board{hits, word}); }
    void notifyWinner(int player, const std::string& word, bool right_word) override
    {
        calls.emplace_back(Winner{player, word, right_word});
    }

    // Hands over the calls recorded since the last take and leaves the recorder empty, so each
    // check sees the calls of one step only.
    std::vector<Call> taken()
    {
        std::vector<Call> out;
        out.swap(calls);
        return out;
    }

private:
    std::vector<Call> calls;
};

// Checks position and kind before std::get, so a missing or different call ends in the given
// message, not in an exception. The reference points into calls and lives no longer than that
// vector.
template <typename Kind>
const Kind& callAt(const std::vector<Call>& calls, size_t i, const char* what)
{
    require(i < calls.size() && std::holds_alternative<Kind>(calls[i]), what);
    return std::get<Kind>(calls[i]);
}

std::string folded(const std::string& list_form)
{
    std::string out;
    WordForms::appendFoldedForm(list_form, out);
    return out;
}

// The state of the match as the view has been told it.
struct Seen {
    // Neither player until checkStart reads the first one from the view's calls.
    int player = -1;
    Score score{0, 0};
    int accepted = 0;
    bool running = false;
};

// Expects the scores and then the first player, with nothing after them, and resets the tallies
// that checkEntry keeps up to date from entry to entry.
void checkStart(const std::vector<Call>& calls, const Quelvo& match, const BancoPalavras& bank, Seen& seen)
{
    require(calls.size() == 2, "a match starts with other than a score and a player");
    const Score& score = callAt<Score>(calls, 0, "a match starts without its scores");
    require(score.first == 0 && score.second == 0, "a match starts with points");
    seen.player = callAt<Player>(calls, 1, "a match starts without its first player").index;
    require(seen.player == 0 || seen.player == 1, "a first player other than 0 or 1");
    const std::string& hidden = match.randomWord();
    require(WordForms::countCharacters(hidden) == entry_length, "a hidden word of other than five characters");
    // Words can share a folded form, so the bank may answer with another spelling than the hidden
    // one; only the folded forms are compared.
    const std::optional<std::string> listed = bank.verifyWord(folded(hidden));
    require(listed && folded(*listed) == folded(hidden), "a hidden word that the list does not hold");
    seen.score = {0, 0};
    seen.accepted = 0;
    seen.running = true;
}

void checkEntry(const std::string& entry, const std::vector<Call>& calls, const Quelvo& match,
                const BancoPalavras& bank, Seen& seen)
{
    if (!seen.running) {
        require(calls.empty(), "an entry after the end of a match reaches the view");
        return;
    }
    const std::optional<std::string> word = bank.verifyWord(entry);
    if (!word) {
        require(calls.size() == 1, "a refused entry does more than show its notice");
        const Notice& notice = callAt<Notice>(calls, 0, "a refused entry without the invalid-word notice");
        require(notice.code == invalid_word_notice && notice.auto_fade, "a refused entry with another notice");
        return;
    }
    // Of the words that fold alike, the board shows one whose folded form
    // is what was typed.
    const Board& board = callAt<Board>(calls, 0, "an accepted entry that is not painted first");
    require(board.word == *word, "the board shows another word than the list's");
    require(folded(board.word) == entry, "the board shows a word that does not fold to the entry");
    for (int hit : board.hits)
        require(hit == hit_absent || hit == hit_elsewhere || hit == hit_right, "a hit value outside 0, 5, 10");
    ++seen.accepted;

    // A hidden word whose folded form is longer than five letters ("cæsar",
    // "caesar") is found by its first five: the entry is plain ASCII, so
    // those are the entry's bytes at the start of the folded form.
    const std::string& hidden = match.randomWord();
    const bool found = folded(hidden).starts_with(entry);
    const bool all_right = std::all_of(board.hits.begin(), board.hits.end(), [](int hit) { return hit == hit_right; });
    require(found == all_right, "five right letters for another word, or fewer for the hidden one");
    if (found) {
        require(calls.size() == 2, "a found word does more than end the match");
        const Winner& winner = callAt<Winner>(calls, 1, "a found word does not end the match");
        require(winner.player == seen.player && winner.word == hidden && winner.right_word,
                "a found word ends the match for another player or with another word");
        seen.running = false;
        return;
    }

    const int points = std::accumulate(board.hits.begin(), board.hits.end(), 0);
    (seen.player == 0 ? seen.score.first : seen.score.second) += points;
    const Score& score = callAt<Score>(calls, 1, "an accepted guess without its scores");
    require(score.first == seen.score.first && score.second == seen.score.second,
            "the scores are not the sums of the hit values");
    require(calls.size() == 3, "an accepted guess makes other calls");
    if (seen.accepted == guesses_per_match) {
        const Winner& winner = callAt<Winner>(calls, 2, "the sixth guess does not end the match");
        const int expected = score.first > score.second ? 0 : score.first < score.second ? 1 : draw_result;
        require(winner.player == expected && winner.word == hidden && !winner.right_word,
                "the sixth guess ends the match with another winner or word");
        seen.running = false;
        return;
    }
    const Player& next = callAt<Player>(calls, 2, "the turn does not pass");
    require(next.index == 1 - seen.player, "the turn passes to the same player");
    seen.player = next.index;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < seed_length)
        return -1;
    std::uint64_t seed = 0;
    std::memcpy(&seed, data, seed_length);
    RandomGenerator::engine().seed(seed);
    const std::string_view rest(reinterpret_cast<const char*>(data) + seed_length, size - seed_length);
    const size_t list_end = std::min(rest.find('\0'), rest.size());
    const std::string_view list = rest.substr(0, list_end);
    const std::string_view entries = rest.substr(std::min(list_end + 1, rest.size()));

    RecordingView view;
    std::optional<Quelvo> match;
    BancoPalavras* bank = startMatch(list, view, match);
    if (bank == nullptr)
        return 0;

    Seen seen;
    checkStart(view.taken(), *match, *bank, seen);
    const size_t entry_bytes = std::min(entries.size(), most_entries * entry_length);
    for (size_t at = 0; at + entry_length <= entry_bytes; at += entry_length) {
        const std::string entry = entryOf(entries.substr(at, entry_length));
        match->verifyEntry(entry);
        checkEntry(entry, view.taken(), *match, *bank, seen);
        if (!seen.running) {
            match->verifyEntry(entry);
            checkEntry(entry, view.taken(), *match, *bank, seen);
            match->novaPartida();
            checkStart(view.taken(), *match, *bank, seen);
        }
    }
    return 0;
}
