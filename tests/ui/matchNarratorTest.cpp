/*
 * Drives a MatchNarrator directly, without the game's window, and compares the sentences it hands
 * to its announcer. The fixture gives the narrator a recording announcer that appends to the list
 * heard, which the tests then read. Events must come in the controller's order: a scored guess,
 * then the scores, then the turn, or the match's end in place of the last two when the word is
 * found. The set-up already produces one sentence, so the tests look past the first entry or clear
 * the list.
 */
#include "announcer.h"
#include "matchNarrator.h"
#include "uiFixture.h"

#include <QWidget>

#include <memory>
#include <string>

namespace {

// Hears what the narrator says, as if a screen reader listened.
class RecordingAnnouncer : public Announcer {
public:
    RecordingAnnouncer(QWidget& screen, QStringList& heard)
        : Announcer(screen)
        , sentences(heard)
    {
    }
    bool listening() const override { return true; }
    void say(const QString& sentence) override { sentences.append(sentence); }

private:
    // A reference to the fixture's list, since the announcer itself is handed over to the narrator
    // and the tests cannot reach it afterwards.
    QStringList& sentences;
};

const QString revealed = QStringLiteral("A palavra correta era \"PORTA\"");
const QString next = QStringLiteral("Pressione qualquer tecla para jogar novamente.");

class MatchNarratorTest : public ::testing::Test {
protected:
    // A match between Ana and Bruno, Ana's turn first, as the controller
    // starts one: both scores, then whose turn it is.
    void SetUp() override
    {
        // These three calls together leave exactly one sentence, "Nova partida: vez de Ana", as
        // heard[0].
        narrator.setNames(QStringLiteral("Ana"), QStringLiteral("Bruno"));
        narrator.scoresShown(0, 0);
        narrator.turnGiven(0);
    }
    // A guess as the controller reports one that does not end the match.
    void guess(const HitList& hits, const QString& word, int score1, int score2, int next_player)
    {
        // Splitting at an empty separator cuts between the characters but also yields an empty
        // string at each end; skipping empty parts leaves p, a, s, t, o for "pasto", one letter
        // for each hit.
        narrator.guessScored(hits, word.split(QString(), Qt::SkipEmptyParts));
        narrator.scoresShown(score1, score2);
        narrator.turnGiven(next_player);
    }

    // The order matters: the narrator's initialiser uses the screen and the list, so both must be
    // built before it and destroyed after it.
    QWidget screen;
    QStringList heard;
    MatchNarrator narrator{std::make_unique<RecordingAnnouncer>(screen, heard)};
};

TEST_F(MatchNarratorTest, AGuessIsToldLetterByLetterWithItsPointsBeforeTheTurnPasses)
{
    guess({hit_right, hit_elsewhere, hit_absent, hit_right, hit_elsewhere}, QStringLiteral("pasto"), 30, 0, 1);
    EXPECT_EQ(heard, (QStringList{
        QStringLiteral("Nova partida: vez de Ana"),
        QStringLiteral("PASTO: P no lugar certo, A em outro lugar, S não está na palavra, T no lugar certo, "
                       "O em outro lugar; 30 pontos para Ana"),
        QStringLiteral("Vez de Bruno")}));
}

TEST_F(MatchNarratorTest, LettersAreSaidInCapitalsAndAnErasureOfNothingSaysNothing)
{
    // Three calls give two sentences: typing and erasing a letter both say the letter, and the
    // empty erasure adds none.
    narrator.letterTyped(QStringLiteral("ç"));
    narrator.letterErased(QStringLiteral("ç"));
    narrator.letterErased(QString());
    EXPECT_EQ(heard.mid(1), (QStringList{QStringLiteral("Ç"), QStringLiteral("Ç")}));
}

TEST_F(MatchNarratorTest, NoticesAreSaidInTheirOwnWordsExceptThoseThatTheMatchEndTells)
{
    narrator.noticeShown(five_letters_notice, QStringLiteral("cinco"));
    narrator.noticeShown(invalid_word_notice, QStringLiteral("fora"));
    narrator.noticeShown(correct_word_notice, QStringLiteral("vitória"));
    narrator.noticeShown(draw_notice, QStringLiteral("empate"));
    EXPECT_EQ(heard.mid(1), (QStringList{QStringLiteral("cinco"), QStringLiteral("fora")}));
}

// The result is the winner's index from 0, or draw_result. A win on points names the winner's
// score first, so 10 and 25 with result 1 read "25 a 10"; a found word names no scores.
struct Ending {
    const char* name;
    int result;
    bool right_word;
    int score1;
    int score2;
    const char* outcome;
};

class MatchEndingTest : public MatchNarratorTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(MatchEndingTest, TheEndSaysWhoWonOrTheDrawThenTheWordAndHowToGoOn)
{
    const Ending& ending = GetParam();
    // matchEnded takes no scores, so this guess is what brings the final ones to the narrator.
    // Clearing the list then leaves the ending as the only sentence to compare.
    guess({hit_right, hit_absent, hit_absent, hit_absent, hit_absent}, QStringLiteral("pasto"),
          ending.score1, ending.score2, 1);
    heard.clear();
    narrator.matchEnded(ending.result, ending.right_word, revealed, next);
    EXPECT_EQ(heard, QStringList{QString::fromUtf8(ending.outcome) + QLatin1Char(' ') + revealed
                                 + QStringLiteral(". ") + next});
}

INSTANTIATE_TEST_SUITE_P(Narrator, MatchEndingTest, ::testing::Values(
    Ending{"found", 1, true, 10, 0, "Vitória de Bruno!"},
    Ending{"on_points", 1, false, 10, 25, "Vitória de Bruno por 25 a 10!"},
    Ending{"on_points_first_player", 0, false, 40, 25, "Vitória de Ana por 40 a 25!"},
    Ending{"draw", draw_result, false, 30, 30, "Empate em 30 a 30!"}),
    [](const ::testing::TestParamInfo<Ending>& ending) { return std::string(ending.param.name); });

TEST_F(MatchNarratorTest, TheFindingGuessIsToldBeforeTheEndAndEarnsNoPoints)
{
    narrator.guessScored({hit_right, hit_right, hit_right, hit_right, hit_right},
                         QStringList{QStringLiteral("ó"), QStringLiteral("r"), QStringLiteral("g"),
                                     QStringLiteral("ã"), QStringLiteral("o")});
    // No scores or turn come between the guess and the end here. The three sentences are the
    // set-up's, the guess and the ending, and the size is asserted first because the indexing
    // below relies on it.
    narrator.matchEnded(0, true, revealed, next);
    ASSERT_EQ(heard.size(), 3);
    EXPECT_EQ(heard[1], QStringLiteral("ÓRGÃO: Ó no lugar certo, R no lugar certo, G no lugar certo, "
                                       "Ã no lugar certo, O no lugar certo; Ana encontrou a palavra"));
    EXPECT_TRUE(heard[2].startsWith(QStringLiteral("Vitória de Ana!")));
}

TEST_F(MatchNarratorTest, ANewMatchSaysSoAndABlankNameIsSaidAsThePlayersNumber)
{
    // The menu accepts a name of blanks, which would be silent when read aloud. Player index 1 is
    // therefore said as "Jogador 2".
    narrator.setNames(QStringLiteral("Ana"), QStringLiteral("   "));
    narrator.matchEnded(0, true, revealed, next);
    narrator.scoresShown(0, 0);
    narrator.turnGiven(1);
    EXPECT_EQ(heard.last(), QStringLiteral("Nova partida: vez de Jogador 2"));
}

} // namespace
