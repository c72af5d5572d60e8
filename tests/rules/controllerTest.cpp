/*
 * Plays matches through the Quelvo controller with a real word bank and a view that records each
 * call as a line of text. The lists are built so that the hidden word is known in advance, while
 * the first player is drawn at random, so tests read currentPlayer() after novaPartida and derive
 * their expectations from it. Entries go in through verifyEntry, and the recorded calls show what
 * the view was told and in which order. Scoring is tested apart from that, by calling
 * verifyLetters and calculateScore directly.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bancoPalavras.h"
#include "controller.h"
#include "failureOf.h"
#include "recordingView.h"
#include "scratchDirectory.h"

namespace {

using Hits = HitList;

// A controller that reads `list` as its word list from a scratch working
// directory, reporting to a recording view.
struct MatchSetup {
    // The order matters: the controller's constructor loads "./brazilian" from the working
    // directory, so the list must be written and the directory entered before the controller is
    // made.
    explicit MatchSetup(const std::string& list)
    {
        directory.write("brazilian", list);
        directory.enter();
        controller = std::make_unique<Quelvo>("Ana", "Bia", view);
    }
    // The calls recorded since `from`.
    std::vector<std::string> callsSince(std::size_t from) const
    {
        // Returns a copy of the tail. `from` is a size of view.calls taken earlier, so it cannot
        // lie past the end as long as calls are only added.
        return {view.calls.begin() + static_cast<std::ptrdiff_t>(from), view.calls.end()};
    }

    // Members are destroyed in reverse order, so the controller goes before the view it reports
    // to, and the directory goes last.
    ScratchDirectory directory;
    RecordingView view;
    // Held by pointer because the controller cannot be built with the other members; it has to
    // wait until the constructor's body has put the list in place.
    std::unique_ptr<Quelvo> controller;
};

// "abcde" is the only word of five characters, so it is always the hidden
// word. Every guess is written with a decomposed acute accent on its last
// letter: six characters, so never drawn, yet it folds to five plain letters
// and is accepted.
const char* const guesses[] = {"abcdx", "xxxxx", "xxxxa", "abcxx", "abcex", "abxex"};

// The accent follows the last letter as a character of its own, so "abcex" becomes six characters
// that still fold to "abcex".
std::string decomposed(const std::string& guess)
{
    return guess + "\u0301";
}

// Gives seven lines: the hidden word and the six guesses. A test types a guess in plain letters
// and the bank answers with the accented line.
std::string matchList()
{
    std::string list = "abcde\n";
    for (const char* guess : guesses)
        list += decomposed(guess) + "\n";
    return list;
}

// Plays each entry for whoever's turn it is, from player 1's queue or player
// 2's, until both queues are used up.
void playByPlayer(Quelvo& controller, const std::vector<std::string>& player1,
                  const std::vector<std::string>& player2)
{
    // Both arrays are indexed by currentPlayer(), so a match must have been started; before that
    // it is -1.
    std::size_t used[2] = {0, 0};
    const std::vector<std::string>* queues[2] = {&player1, &player2};
    while (used[0] < player1.size() || used[1] < player2.size()) {
        // The turn is asked for anew before each guess, because the first player is drawn and the
        // queues do not say who begins.
        const int turn = controller.currentPlayer();
        // A queue that runs dry means that the turns did not alternate as the test planned. ASSERT
        // leaves just this function, so the caller goes on to its own checks.
        ASSERT_LT(used[turn], queues[turn]->size()) << "player " << turn + 1 << " has no guess left";
        controller.verifyEntry((*queues[turn])[used[turn]++]);
    }
}

// The entries fall to the two players alternately, beginning with whoever was drawn, so this suits
// tests in which it does not matter who that is.
void playInTurnOrder(Quelvo& controller, const std::vector<std::string>& entries)
{
    for (const std::string& entry : entries)
        controller.verifyEntry(entry);
}

// Builds the line that the recording view is expected to hold for a change of turn; players count
// from 0.
std::string setCurPlayer(int player)
{
    return "setCurPlayer " + std::to_string(player);
}

} // namespace

// For "arara" against "terra" the last two letters are in place and take 10 each, which uses up
// that r and the only a. The first r of the entry then takes the r left in the hidden word for 5,
// and both other a's find nothing: 0, 5, 0, 10, 10, in total 25.
TEST(GuessScoring, MarksRightPlacesFirstThenTheLeftmostFreeLetter)
{
    // Both words are compared without accents, so "orgao" scores 50 against "órgão". In "casas" /
    // "assar" the third s and the fourth a are in place, and the a and s before them take the
    // letters still free.
    const struct {
        const char* hidden;
        const char* entry;
        Hits hits;
        int points;
    } cases[] = {
        {"terra", "arara", {0, 5, 0, 10, 10}, 25},
        {"letra", "terra", {5, 10, 0, 10, 10}, 35},
        {"pedra", "papel", {10, 5, 0, 5, 0}, 20},
        {"mesmo", "seres", {5, 10, 0, 0, 0}, 15},
        {"casas", "assar", {5, 5, 10, 10, 0}, 30},
        {"carro", "arroz", {5, 5, 10, 5, 0}, 25},
        {"nação", "canoa", {5, 10, 5, 5, 5}, 30},
        {"órgão", "orgao", {10, 10, 10, 10, 10}, 50},
        {"terra", "mundo", {0, 0, 0, 0, 0}, 0},
        {"nação", "nacao", {10, 10, 10, 10, 10}, 50},
        // A hyphen never matches a typed letter: the word cannot be found.
        {"ab-cd", "abacd", {10, 10, 0, 10, 10}, 40},
        // "cæsar" folds to six letters, "caesar": the first five decide a
        // find, and the sixth is free for the second pass.
        {"cæsar", "caesa", {10, 10, 10, 10, 10}, 50},
        {"cæsar", "rrrrr", {5, 0, 0, 0, 0}, 5},
        // The combining accent folds away, leaving four letters: the fifth
        // position has nothing to match in place.
        {"ab\u0301cd", "abcdd", {10, 10, 10, 10, 0}, 40},
        {"ab\u0301cd", "xbcda", {0, 10, 10, 10, 5}, 35},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.hidden) + " / " + c.entry);
        // Each hidden word has five characters and is the whole list, so the draw has one possible
        // result.
        MatchSetup match(std::string(c.hidden) + "\n");
        Quelvo& controller = *match.controller;
        controller.novaPartida();
        // The hits depend on the hidden word, so there is no point in going on if another one was
        // drawn.
        ASSERT_EQ(controller.randomWord(), c.hidden);
        // Called directly because verifyEntry would turn down words such as "arara", which are not
        // in this one-word list.
        const Hits hits = controller.verifyLetters(c.entry);
        EXPECT_EQ(hits, c.hits);
        EXPECT_EQ(controller.calculateScore(hits), c.points); // the score starts at 0
    }
}

TEST(MatchController, ConstructorStartsNoMatchAndEntriesBeforeOneAreIgnored)
{
    MatchSetup match(matchList());
    Quelvo& controller = *match.controller;
    // This is the hidden word to be, yet without a match it must neither win nor bring up a
    // notice.
    controller.verifyEntry("abcde");
    controller.nextTurn();
    EXPECT_TRUE(match.view.calls.empty());
    EXPECT_EQ(controller.randomWord(), "");
    // The player is -1 while no match has begun, but the turn counter below is already 1, so the
    // counter cannot tell whether a match is running.
    EXPECT_EQ(controller.currentPlayer(), -1);
    EXPECT_EQ(controller.turnCounter(), 1);
    EXPECT_FALSE(controller.hitList().has_value());
    EXPECT_EQ(controller.player(0).getName(), "Ana");
    EXPECT_EQ(controller.player(1).getName(), "Bia");
}

TEST(MatchController, NovaPartidaShowsZeroScoresAndTheDrawnFirstPlayer)
{
    MatchSetup match(matchList());
    Quelvo& controller = *match.controller;
    controller.novaPartida();
    EXPECT_EQ(controller.randomWord(), "abcde");
    // The whole record is compared, so constructing the controller reports nothing and starting a
    // match makes exactly these two calls, the scores before the player.
    EXPECT_EQ(match.view.calls,
              (std::vector<std::string>{"refreshScore 0 0", setCurPlayer(controller.currentPlayer())}));
    EXPECT_EQ(controller.turnCounter(), 1);
}

TEST(MatchController, SixGuessesWithoutAFindEndOnPoints)
{
    // Against "abcde", "abcdx" pays 40, "abcxx" 30, "xxxxa" 5 for its misplaced a, and "xxxxx"
    // nothing, which gives 45 to 30 in the first row. Winner 2 stands for a draw.
    const struct {
        std::vector<std::string> player1;
        std::vector<std::string> player2;
        int score1;
        int score2;
        int winner;
    } cases[] = {
        {{"abcdx", "xxxxa", "xxxxx"}, {"abcxx", "xxxxx", "xxxxx"}, 45, 30, 0},
        {{"abcxx", "xxxxx", "xxxxx"}, {"abcdx", "xxxxa", "xxxxx"}, 30, 45, 1},
        {{"abcdx", "xxxxx", "xxxxx"}, {"abcdx", "xxxxx", "xxxxx"}, 40, 40, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("winner " + std::to_string(c.winner));
        MatchSetup match(matchList());
        Quelvo& controller = *match.controller;
        controller.novaPartida();
        // Must be read before the first guess, since the turn passes with each one.
        const int first = controller.currentPlayer();
        playByPlayer(controller, c.player1, c.player2);

        std::vector<std::string> turns;
        for (const std::string& call : match.view.calls)
            if (call.starts_with("setCurPlayer"))
                turns.push_back(call);
        const std::string a = setCurPlayer(first);
        const std::string b = setCurPlayer(1 - first);
        // Six announcements belong to six guesses: one comes from novaPartida and one after each
        // of the first five. The sixth guess ends the match and must not announce another turn.
        EXPECT_EQ(turns, (std::vector<std::string>{a, b, a, b, a, b}));

        const std::string scores = "refreshScore " + std::to_string(c.score1) + " " + std::to_string(c.score2);
        // The final score has to reach the view before the winner does.
        const std::vector<std::string> end(match.view.calls.end() - 2, match.view.calls.end());
        EXPECT_EQ(end, (std::vector<std::string>{
                           scores, "notifyWinner " + std::to_string(c.winner) + " abcde on points"}));
        EXPECT_EQ(controller.player(0).getScore(), c.score1);
        EXPECT_EQ(controller.player(1).getScore(), c.score2);
        // The counter stays on the sixth turn and does not move past the end of the match.
        EXPECT_EQ(controller.turnCounter(), 6);
    }
}

TEST(MatchController, AcceptedGuessIsPaintedInItsListFormThenScored)
{
    MatchSetup match(matchList());
    Quelvo& controller = *match.controller;
    controller.novaPartida();
    const int first = controller.currentPlayer();
    // Leaves out the calls that novaPartida made, so that what follows belongs to this guess
    // alone.
    const std::size_t start = match.view.calls.size();
    controller.verifyEntry("abcex");
    // a, b and c are in place for 30 and the e is one position early for 5. refreshScore names
    // player 1 first, so where the 35 stands depends on who was drawn.
    const std::string score = first == 0 ? "refreshScore 35 0" : "refreshScore 0 35";
    // The board is painted first, then the score, then the turn passes. The entry was typed
    // without an accent, but the view gets the form that stands in the list.
    EXPECT_EQ(match.callsSince(start),
              (std::vector<std::string>{"refreshBoard 10,10,10,5,0 " + decomposed("abcex"), score,
                                        setCurPlayer(1 - first)}));
    EXPECT_EQ(controller.hitList(), (Hits{10, 10, 10, 5, 0}));
    EXPECT_EQ(controller.turnCounter(), 2);
}

TEST(MatchController, ScoresAddUpAndARepeatedWordPaysAgain)
{
    MatchSetup match(matchList());
    Quelvo& controller = *match.controller;
    controller.novaPartida();
    // Player 1 gets 35 for "abcex" and 25 for "abxex", 60 in all. Player 2 gets 40 for "abcdx"
    // twice, 80 in all, so a repeated word is neither refused nor paid less.
    playByPlayer(controller, {"abcex", "abxex"}, {"abcdx", "abcdx"});
    EXPECT_EQ(controller.player(0).getScore(), 60);
    EXPECT_EQ(controller.player(1).getScore(), 80);
    // Four guesses leave the match open, so the last call hands over the turn and the counter
    // stands at the fifth. The first 12 characters are the name of the call without the player.
    EXPECT_EQ(match.view.calls.back().substr(0, 12), "setCurPlayer");
    EXPECT_EQ(controller.turnCounter(), 5);
}

TEST(MatchController, FoundWordWinsAtOnceWithoutItsPoints)
{
    // In the second row the finder has the even turns and scored 0 with "xxxxx" twice, while the
    // other player has 3 * 40 = 120. Finding the word must still win.
    const struct {
        const char* name;
        std::vector<std::string> entries; // in turn order, the last one finds
    } cases[] = {
        {"on the first guess", {"abcde"}},
        {"on the sixth guess, by the player behind",
         {"abcdx", "xxxxx", "abcdx", "xxxxx", "abcdx", "abcde"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MatchSetup match(matchList());
        Quelvo& controller = *match.controller;
        controller.novaPartida();
        // Plays everything but the last entry, so that the state just before the find can be
        // noted.
        playInTurnOrder(controller, {c.entries.begin(), c.entries.end() - 1});
        const int finder = controller.currentPlayer();
        const int score_before = controller.player(finder).getScore();
        const std::size_t start = match.view.calls.size();

        controller.verifyEntry("abcde");
        // No refreshScore stands between the two calls: a find is painted and announced, but not
        // scored.
        EXPECT_EQ(match.callsSince(start),
                  (std::vector<std::string>{"refreshBoard 10,10,10,10,10 abcde",
                                            "notifyWinner " + std::to_string(finder) + " abcde found"}));
        EXPECT_EQ(controller.player(finder).getScore(), score_before);
        EXPECT_EQ(controller.turnCounter(), static_cast<int>(c.entries.size()));
        // The turn does not pass after a find, so the current player is still the winner.
        EXPECT_EQ(controller.currentPlayer(), finder);
    }
}

TEST(MatchController, EntryNotInTheListOnlyShowsTheInvalidWordNotice)
{
    // Tries the very first turn and the sixth, where an entry wrongly counted as a guess would end
    // the match.
    for (const std::size_t guesses_before : {0u, 5u}) {
        SCOPED_TRACE("after " + std::to_string(guesses_before) + " guesses");
        MatchSetup match(matchList());
        Quelvo& controller = *match.controller;
        controller.novaPartida();
        playInTurnOrder(controller, std::vector<std::string>(guesses_before, "xxxxa"));
        const int player = controller.currentPlayer();
        const int turn = controller.turnCounter();
        // No guess has been scored in the first round, so the hit list may be empty there and must
        // stay as it was.
        const auto hits = controller.hitList();
        const int score1 = controller.player(0).getScore();
        const int score2 = controller.player(1).getScore();
        const std::size_t start = match.view.calls.size();

        // The third entry is written exactly as its line in the list, yet it is refused, because
        // entries are looked up without folding them. "abcdz" shares four letters with the hidden
        // word but is not listed.
        for (const char* entry : {"zzzzz", "abcdz", "abcdx\u0301"})
            controller.verifyEntry(entry);
        // One notice for each entry and nothing else: no board, no score, no change of turn.
        EXPECT_EQ(match.callsSince(start), std::vector<std::string>(3, "showNotification 1 fade"));
        EXPECT_EQ(controller.currentPlayer(), player);
        EXPECT_EQ(controller.turnCounter(), turn);
        EXPECT_EQ(controller.hitList(), hits);
        EXPECT_EQ(controller.player(0).getScore(), score1);
        EXPECT_EQ(controller.player(1).getScore(), score2);

        controller.verifyEntry("abcde"); // corrected at once
        // The player who mistyped still has the turn, even on the sixth guess, and can win with
        // it.
        EXPECT_EQ(match.view.calls.back(), "notifyWinner " + std::to_string(player) + " abcde found");
    }
}

TEST(MatchController, AfterTheEndEntriesAreIgnoredUntilNovaPartida)
{
    MatchSetup match(matchList());
    Quelvo& controller = *match.controller;
    controller.novaPartida();
    // Uses up the six guesses without a find, so the match ends on points, 40 to 30.
    playByPlayer(controller, {"abcdx", "xxxxx", "xxxxx"}, {"abcxx", "xxxxx", "xxxxx"});
    const std::size_t ended = match.view.calls.size();
    // Tries an ordinary guess and the hidden word itself; neither may add a call once the match is
    // over.
    controller.verifyEntry("abcdx");
    controller.verifyEntry("abcde");
    EXPECT_EQ(match.view.calls.size(), ended);

    // The same controller and the word bank it has loaded serve the next match; scores and counter
    // start afresh.
    controller.novaPartida();
    EXPECT_EQ(match.callsSince(ended),
              (std::vector<std::string>{"refreshScore 0 0", setCurPlayer(controller.currentPlayer())}));
    EXPECT_EQ(controller.player(0).getScore(), 0);
    EXPECT_EQ(controller.player(1).getScore(), 0);
    EXPECT_EQ(controller.turnCounter(), 1);
    // Shows that entries count again, which the reset values alone would not prove.
    controller.verifyEntry("abcde");
    EXPECT_EQ(match.view.calls.back().substr(0, 12), "notifyWinner");
}

// sábia is the one five-character word; the later line is sabiá written with
// a decomposed accent, which also folds to sabia.
TEST(MatchController, BoardGetsTheLastListFormAndTheEndRevealsTheHiddenWord)
{
    // The second line has six characters because its accent stands apart, so it is not drawn, but
    // as the later line it answers the lookup of "sabia".
    MatchSetup match("sábia\nsabia\u0301\n");
    Quelvo& controller = *match.controller;
    controller.novaPartida();
    const int player = controller.currentPlayer();
    const std::size_t start = match.view.calls.size();
    controller.verifyEntry("sabia");
    // Letters are compared after folding, so the accents on different vowels do not matter and all
    // five are in place. The board shows the line that was looked up, the announcement the word
    // that was drawn.
    EXPECT_EQ(match.callsSince(start),
              (std::vector<std::string>{"refreshBoard 10,10,10,10,10 sabia\u0301",
                                        "notifyWinner " + std::to_string(player) + " sábia found"}));
}

// 20000 draws: expected 10000 with a standard deviation of about 71.
TEST(MatchController, FirstPlayerIsDrawnWithEqualChances)
{
    MatchSetup match(matchList());
    Quelvo& controller = *match.controller;
    int first_player = 0;
    // selectRandomPlayer returns a reference to one of the controller's two players, so comparing
    // addresses tells which one it was. The bound of 500 is about seven standard deviations.
    for (int i = 0; i < 20000; ++i)
        first_player += &controller.selectRandomPlayer() == &controller.player(0) ? 1 : 0;
    EXPECT_NEAR(first_player, 10000, 500);

    // The draw above bypasses novaPartida, so this checks that matches use a draw too. With equal
    // chances, the same player begins all 100 with a probability of 2 in 2^100. Each round also
    // restarts a match that is still open.
    bool began[2] = {false, false};
    for (int i = 0; i < 100; ++i) {
        controller.novaPartida();
        began[controller.currentPlayer()] = true;
    }
    EXPECT_TRUE(began[0] && began[1]);
}

TEST(MatchController, MissingListFailsConstruction)
{
    ScratchDirectory directory;
    // MatchSetup would write a list, so the empty directory is entered by hand here.
    directory.enter();
    RecordingView view;
    // Built from the working directory and the relative path as the message shows it, with the
    // "./" kept.
    const std::string path = (std::filesystem::current_path() / "./brazilian").string();
    EXPECT_EQ(failureOf([&] { Quelvo controller("Ana", "Bia", view); }),
              "Não foi possível ler a lista de palavras \"" + path + "\": o arquivo não existe.");
}

TEST(MatchController, NoFiveCharacterWordFailsNovaPartidaAndChangesNothing)
{
    // The words have 3, 6 and 4 characters, so the list loads and the constructor succeeds; the
    // failure comes with the draw.
    MatchSetup match("sol\n\u00f3rg\u00e3os\nabcd\n");
    Quelvo& controller = *match.controller;
    const std::string path = (std::filesystem::current_path() / "./brazilian").string();
    EXPECT_EQ(failureOf([&] { controller.novaPartida(); }),
              "A lista de palavras \"" + path + "\" não tem nenhuma palavra de 5 caracteres, então nenhuma partida pode começar.");
    // The word has to be drawn before anything is reported or reset, so that a failure leaves the
    // controller as it was constructed, without a hidden word or a current player.
    EXPECT_TRUE(match.view.calls.empty());
    EXPECT_EQ(controller.randomWord(), "");
    EXPECT_EQ(controller.currentPlayer(), -1);
}

// A word bank handed over already loaded is the one that the matches use;
// the working directory's list is not read.
TEST(MatchController, PlaysWithAWordBankHandedOver)
{
    // Puts a list with another five-letter word into the working directory. If the controller read
    // that list, the hidden word would be "mesmo".
    const MatchSetup setup("mesmo\n");
    RecordingView view;
    // Here the bank is built from the text of a list instead of a path, and its ownership passes
    // to the controller. "terra" is its one word of five characters.
    Quelvo controller("Ana", "Bia", view, std::make_unique<BancoPalavras>("terra\nsol\n", "handed over"));
    controller.novaPartida();
    EXPECT_EQ(controller.randomWord(), "terra");
}
