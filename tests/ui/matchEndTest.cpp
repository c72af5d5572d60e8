// The end of a match, on a found word or on points, and the next match.

#include "uiFixture.h"
#include "isolation.h"
#include "resourceTree.h"

#include "viewInterface.h"
#include "viewJogo.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTest>
#include <QTextLayout>
#include <QWindow>

#include <cstdlib>
#include <memory>

namespace {

// Plays matches through the window and checks what the screen shows when one ends, what starts the
// next one and how the hidden word is written out. MatchEndTest opens the game and notes who
// starts; the outcome and restart tests build on it, and an outcome counts from that starting
// player, not from player 1. Guesses alternate between the players and fill one row each, so a
// case's list of guesses fixes both scores and the final board. RevealedWordTest opens its window
// on a word list of its own instead.
enum class Winner { first, second, draw };

// Separate strokes of text along the label's most inked pixel row, as
// grabbed from the screen: "---" in three dashes gives 3, joined into one
// bar 1.
int inkRuns(QLabel* label)
{
    const QImage image = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The corner pixel stands for the background, so the label must have no ink at its top left.
    const QRgb background = image.pixel(0, 0);
    // The differences of the three channels are summed: a pixel 40 off in each gives 120 and is
    // still no ink, so faint smoothing at the edges of a dash does not count.
    auto inked = [&](int x, int y) {
        const QRgb pixel = image.pixel(x, y);
        return std::abs(qRed(pixel) - qRed(background)) + std::abs(qGreen(pixel) - qGreen(background))
                   + std::abs(qBlue(pixel) - qBlue(background))
               > 120;
    };
    int best_row = 0;
    // Starting below zero lets row 0 be taken even when it holds no ink, and a tie keeps the
    // higher row. A blank label ends with 0 runs.
    int most_ink = -1;
    for (int y = 0; y < image.height(); ++y) {
        int ink = 0;
        for (int x = 0; x < image.width(); ++x)
            ink += inked(x, y) ? 1 : 0;
        if (ink > most_ink) {
            most_ink = ink;
            best_row = y;
        }
    }
    // A run is counted at its left end, an inked pixel in column 0 or one whose left neighbour is
    // bare. Ink in columns 2 to 4 and 7 to 9 gives 2.
    int runs = 0;
    for (int x = 0; x < image.width(); ++x)
        if (inked(x, best_row) && (x == 0 || !inked(x - 1, best_row)))
            ++runs;
    return runs;
}

struct EndCase {
    const char* label;
    std::vector<QString> guesses; // in turn order, the first player's first
    Winner winner;
    int found_row;                // -1 when the match ends on points
    QString first_score;          // as shown at the end
    QString second_score;
};

// GoogleTest finds this overload through the argument's namespace and prints the label in place of
// the raw bytes of the case.
void PrintTo(const EndCase& c, std::ostream* out)
{
    *out << c.label;
}

class MatchEndTest : public UiTest {
protected:
    // The base sets up first, because the hand-over needs its window. The highlighted player has
    // the first turn; a failed assertion here keeps the test body from running, so no test works
    // with a first of -1.
    void SetUp() override
    {
        UiTest::SetUp();
        handOver();
        first = highlightedPlayer();
        ASSERT_NE(first, -1);
    }

    // Players count from 0 here and from 1 in the widget names: player 1 with "score" gives
    // "player2_score".
    QString labelOf(int player, const char* what) const
    {
        return QStringLiteral("player%1_%2").arg(player + 1).arg(what);
    }

    // The shortest way to an end: the starting player finds the word at once, which leaves the
    // match decided on row 0.
    void finishMatch()
    {
        press(entry(guess_found));
        ASSERT_EQ(visibleNotices(), std::vector<int>{correct_word_notice});
    }

    int first = -1;
};

class MatchOutcomeTest : public MatchEndTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(MatchOutcomeTest, TheEndShowsTheOutcomeAndRevealsTheWord)
{
    const EndCase& c = GetParam();
    for (const QString& guess : c.guesses)
        press(entry(guess));

    // A win on points shows the same notice as a found word; only a draw has its own.
    EXPECT_EQ(visibleNotices(), std::vector<int>{c.winner == Winner::draw ? draw_notice : correct_word_notice});
    const int second = 1 - first;
    // Each flag excludes only the other player's win, so a draw sets both and both players are
    // expected in the winner's colour.
    const bool first_won = c.winner != Winner::second;
    const bool second_won = c.winner != Winner::first;
    for (const char* what : {"name", "score"}) {
        EXPECT_EQ(colourOf(labelOf(first, what)), first_won ? winner_colour : text_colour) << what;
        EXPECT_EQ(colourOf(labelOf(second, what)), second_won ? winner_colour : text_colour) << what;
    }
    EXPECT_EQ(gameLabel(labelOf(first, "score"))->text(), c.first_score);
    EXPECT_EQ(gameLabel(labelOf(second, "score"))->text(), c.second_score);
    if (c.first_score == QStringLiteral("---")) {
        EXPECT_EQ(inkRuns(gameLabel(labelOf(first, "score"))), 3) << "the three dashes run together";
    }

    // Each guess takes one row from the top. A scored tile's code is two characters, the letter
    // and its mark, as in "N+"; rows past the last guess must read as out of play, without the
    // cursor an open row would have.
    const int scored_rows = static_cast<int>(c.guesses.size());
    if (c.found_row >= 0) {
        EXPECT_EQ(rowCodes(c.found_row), "N+ A+ Ç+ Ã+ O+");
    }
    for (int row = 0; row < 6; ++row) {
        const QString codes = rowCodes(row);
        if (row < scored_rows) {
            for (const QString& code : codes.split(' '))
                EXPECT_EQ(code.size(), 2) << "row " << row << " holds an unscored tile: " << codes.toStdString();
        } else {
            EXPECT_EQ(codes, ". . . . .") << "row " << row << " is no longer in play";
        }
    }

    QLabel* word = gameLabel("end_message_word");
    QLabel* invitation = gameLabel("end_message");
    EXPECT_TRUE(word->isVisible());
    EXPECT_EQ(word->text(), QStringLiteral("A palavra correta era \"%1\"").arg(isolated(hidden_word.toUpper())));
    EXPECT_EQ(centreOf(word), QPoint(350, 767));
    EXPECT_TRUE(invitation->isVisible());
    EXPECT_EQ(invitation->text(), QStringLiteral("Pressione qualquer tecla para jogar novamente."));
    EXPECT_EQ(centreOf(invitation), QPoint(350, 805));
}

const std::vector<QString> five_misses(5, guess_0);

// Even positions in a list belong to the starting player. For "the first player wins on points"
// that player has 30 + 30 + 30 = 90 and the other 0 + 10 + 0 = 10. With a found word the points
// decide nothing: in the third case the winner has 0 against 30, and both scores turn to dashes.
INSTANTIATE_TEST_SUITE_P(
    Game, MatchOutcomeTest,
    ::testing::Values(
        EndCase{"found on the first guess", {guess_found}, Winner::first, 0, "---", "---"},
        EndCase{"found on the sixth guess", {guess_0, guess_0, guess_0, guess_0, guess_0, guess_found},
                Winner::second, 5, "---", "---"},
        EndCase{"found by the player with fewer points", {guess_30, guess_found}, Winner::second, 1, "---", "---"},
        EndCase{"a draw on points", {guess_0, guess_0, guess_0, guess_0, guess_0, guess_0},
                Winner::draw, -1, "000", "000"},
        EndCase{"the first player wins on points", {guess_30, guess_0, guess_30, guess_10, guess_30, guess_0},
                Winner::first, -1, "090", "010"},
        EndCase{"the second player wins on points", {guess_0, guess_30, guess_10, guess_30, guess_0, guess_30},
                Winner::second, -1, "010", "090"}));

struct RestartCase {
    const char* label;
    Key key;
};

void PrintTo(const RestartCase& c, std::ostream* out)
{
    *out << c.label;
}

class RestartTest : public MatchEndTest, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(RestartTest, AnyKeyStartsTheNextMatchAndIsNotTyped)
{
    finishMatch();
    press(GetParam().key);

    EXPECT_TRUE(visibleNotices().empty());
    EXPECT_FALSE(gameLabel("end_message_word")->isVisible());
    EXPECT_FALSE(gameLabel("end_message")->isVisible());
    // The cursor on the first tile shows that the key was used up by the restart; had "a" been
    // typed as well, the row would read "a ^ - - -".
    EXPECT_EQ(rowCodes(0), "^ - - - -");
    for (int row = 1; row < 6; ++row)
        EXPECT_EQ(rowCodes(row), ". . . . .") << row;
    EXPECT_EQ(gameLabel("player1_score")->text(), QStringLiteral("000"));
    EXPECT_EQ(gameLabel("player2_score")->text(), QStringLiteral("000"));
    const int next_first = highlightedPlayer();
    // Either player may start the next match, so the test asks who does. Without this check a -1
    // would make the line below look for "player3_name".
    ASSERT_NE(next_first, -1);
    EXPECT_EQ(colourOf(labelOf(1 - next_first, "name")), text_colour);

    // The new match plays like the first one.
    press(entry(guess_30));
    EXPECT_EQ(rowCodes(0), "C~ A+ N~ O~ Á~");
}

// The keys cover a lone modifier, a printable letter, the two editing keys, one that usually moves
// the focus, and one that carries no text.
INSTANTIATE_TEST_SUITE_P(
    Game, RestartTest,
    ::testing::Values(RestartCase{"Shift alone", shift}, RestartCase{"a letter", {Qt::Key_A, "a"}},
                      RestartCase{"Return", return_key}, RestartCase{"Backspace", backspace},
                      RestartCase{"Tab", {Qt::Key_Tab, "\t"}}, RestartCase{"F1", {Qt::Key_F1, ""}}));

TEST_F(MatchEndTest, NeitherAClickNorTheHeldDownFinishingKeyStartsTheNextMatch)
{
    finishMatch();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, QPoint(350, 400));
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    // The last argument marks the press as an auto-repeat, which is how a held key arrives.
    // sendEvent delivers it before returning, so the checks below already see its effect.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
    QApplication::sendEvent(focus, &repeat);

    EXPECT_EQ(visibleNotices(), std::vector<int>{correct_word_notice});
    EXPECT_TRUE(gameLabel("end_message")->isVisible());
    EXPECT_EQ(rowCodes(0), "N+ A+ Ç+ Ã+ O+");
}

// The revealed word, however the list writes it: composed, as the names
// are, since the end text is drawn unshaped, and isolated, so that its
// direction stays between the quotation marks.
struct RevealCase {
    const char* label;
    QByteArray hidden_line; // the list's one word of five characters
    QString shown;
};

void PrintTo(const RevealCase& c, std::ostream* out)
{
    *out << c.label;
}

// Derives from UiTest directly, because the window must open on this test's own resources and not
// on those of the usual set-up.
class RevealedWordTest : public UiTest, public ::testing::WithParamInterface<RevealCase> {
protected:
    void SetUp() override
    {
        // The second line is the word typed as the guess. Its accent is written apart, which makes
        // it six characters long, so the hidden line stays the only word of five.
        tree = std::make_unique<ResourceTree>(GetParam().hidden_line + "\ncanoa\u0301\n", ResourceTree::Images::linked);
        openWindowIn(tree->path());
        handOver();
    }

    std::unique_ptr<ResourceTree> tree;
};

TEST_P(RevealedWordTest, IsComposedAndKeepsItsDirectionInsideTheMarks)
{
    // The guess is never the hidden word, so six of them use up the rows and the match ends on
    // points, which reveals the word.
    for (int guess = 0; guess < 6; ++guess)
        press(entry(guess_30));
    const QLabel* word = gameLabel("end_message_word");
    ASSERT_TRUE(word->isVisible());
    const QString text = word->text();
    EXPECT_EQ(text, QStringLiteral("A palavra correta era \"%1\"").arg(isolated(GetParam().shown)));

    // The closing mark is drawn last, at the right end of the line.
    QTextLayout layout(text, word->font());
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    // The text ends in the quotation mark, so its last index is the mark's. If an override leaked
    // out of the isolation, the mark would move left of some earlier character.
    const int closing = static_cast<int>(text.size() - 1);
    for (int i = 0; i < closing; ++i)
        EXPECT_LE(line.cursorToX(i), line.cursorToX(closing)) << "character " << i << " lies right of the mark";
}

// The labels become part of the test names through the function at the end, and GoogleTest allows
// only letters, digits and underscores there; hence no spaces, unlike in the suites above.
INSTANTIATE_TEST_SUITE_P(
    Game, RevealedWordTest,
    ::testing::Values(RevealCase{"decomposed_accents", QByteArray("e\u0301e\u0301e"), QStringLiteral("ÉÉE")},
                      RevealCase{"right_to_left_override", QByteArray("\u202eabcd"), QStringLiteral("\u202eABCD")},
                      // An isolate's closer that opens nothing would end the
                      // isolation at once, and leave the override to reorder
                      // the closing mark; an opener left open would take the
                      // isolation's closer for its own.
                      RevealCase{"unpaired_isolate_closer", QByteArray("\u2069\u202eabc"), QStringLiteral("\u202eABC")},
                      RevealCase{"isolate_left_open", QByteArray("\u2067abcd"), QStringLiteral("\u2067ABCD\u2069")},
                      RevealCase{"hebrew", QByteArray("\u05e9\u05dc\u05d5\u05dd\u05d0"),
                                 QStringLiteral("\u05e9\u05dc\u05d5\u05dd\u05d0")}),
    [](const ::testing::TestParamInfo<RevealCase>& c) { return std::string(c.param.label); });

} // namespace
