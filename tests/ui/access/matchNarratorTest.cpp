#include "announcer.h"
#include "matchNarrator.h"
#include "uiFixture.h"

#include <QRegularExpression>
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
    QStringList& sentences;
};

const QString next = QStringLiteral("Pressione qualquer tecla para jogar novamente.");

class MatchNarratorTest : public ::testing::Test {
protected:
    // A match between Ana and Bruno, Ana's turn first, as the controller
    // starts one: both scores, then whose turn it is.
    void SetUp() override
    {
        narrator.setNames(QStringLiteral("Ana"), QStringLiteral("Bruno"));
        narrator.scoresShown(0, 0);
        narrator.turnGiven(0);
    }
    static QStringList lettersOf(const QString& word) { return word.split(QString(), Qt::SkipEmptyParts); }
    void typeWord(const QString& word)
    {
        for (const QString& letter : lettersOf(word))
            narrator.letterTyped(letter);
    }
    // A guess as the controller reports one that does not end the match.
    void guess(const HitList& hits, const QString& word, int score1, int score2, int next_player)
    {
        typeWord(word);
        narrator.guessScored(hits, lettersOf(word));
        narrator.scoresShown(score1, score2);
        narrator.turnGiven(next_player);
    }

    QWidget screen;
    QStringList heard;
    MatchNarrator narrator{std::make_unique<RecordingAnnouncer>(screen, heard)};
};

TEST_F(MatchNarratorTest, AResultSaysThePointsThenTheLettersByStateThenTheTurnInOneUtterance)
{
    guess({hit_right, hit_elsewhere, hit_elsewhere, hit_absent, hit_elsewhere}, QStringLiteral("pátio"), 25, 0, 1);
    EXPECT_EQ(heard, (QStringList{
        QStringLiteral("Nova partida, vez de Ana."),
        QStringLiteral("25 pontos para Ana. No lugar certo, P. Em outro lugar, Á, T e O. "
                       "Fora da palavra, I. Vez de Bruno.")}));
}

TEST_F(MatchNarratorTest, AResultLeavesOutEmptyGroupsAndSaysNoPointsInWords)
{
    guess({hit_absent, hit_absent, hit_absent, hit_absent, hit_absent}, QStringLiteral("mundo"), 0, 0, 1);
    guess({hit_elsewhere, hit_absent, hit_absent, hit_absent, hit_absent}, QStringLiteral("sabia"), 0, 5, 0);
    EXPECT_EQ(heard.mid(1), (QStringList{
        QStringLiteral("Nenhum ponto para Ana. Fora da palavra, M, U, N, D e O. Vez de Bruno."),
        QStringLiteral("5 pontos para Bruno. Em outro lugar, S. Fora da palavra, A, B, I e A. Vez de Ana.")}));
}

TEST_F(MatchNarratorTest, TypedLettersAreLeftToTheReadersEchoButTheRowInPlayCanBeAsked)
{
    narrator.letterTyped(QStringLiteral("ç"));
    narrator.letterTyped(QStringLiteral("a"));
    narrator.letterTyped(QStringLiteral("b"));
    narrator.letterErased();
    EXPECT_EQ(heard.size(), 1);
    EXPECT_EQ(narrator.description(),
              QStringLiteral("Vez de Ana. Ana, nenhum ponto. Bruno, nenhum ponto. Linha 1, Ç e A."));
}

TEST_F(MatchNarratorTest, TheDescriptionTellsTurnScoresRowAndTheLatestResultAgain)
{
    guess({hit_right, hit_absent, hit_absent, hit_absent, hit_absent}, QStringLiteral("pasto"), 10, 0, 1);
    EXPECT_EQ(narrator.description(),
              QStringLiteral("Vez de Bruno. Ana, 10 pontos. Bruno, nenhum ponto. Linha 2, nenhuma letra digitada. "
                             "Última jogada, 10 pontos para Ana. No lugar certo, P. Fora da palavra, A, S, T e O."));
    EXPECT_EQ(narrator.nameLabel(0), QStringLiteral("Ana"));
    EXPECT_EQ(narrator.nameLabel(1), QStringLiteral("Bruno, sua vez"));
    EXPECT_EQ(narrator.scoreLabel(0), QStringLiteral("10 pontos"));
    EXPECT_EQ(narrator.scoreLabel(1), QStringLiteral("nenhum ponto"));
}

TEST_F(MatchNarratorTest, NoticesAreSaidInTheirOwnWordsExceptThoseThatTheMatchEndTells)
{
    narrator.noticeShown(five_letters_notice, QStringLiteral("cinco"));
    narrator.noticeShown(invalid_word_notice, QStringLiteral("fora."));
    narrator.noticeShown(correct_word_notice, QStringLiteral("vitória"));
    narrator.noticeShown(draw_notice, QStringLiteral("empate"));
    EXPECT_EQ(heard.mid(1), (QStringList{QStringLiteral("cinco."), QStringLiteral("fora.")}));
}

struct Ending {
    const char* name;
    int result;
    bool right_word;
    int score1;
    int score2;
    const char* said;
};

class MatchEndingTest : public MatchNarratorTest, public ::testing::WithParamInterface<Ending> {};

TEST_P(MatchEndingTest, TheEndSaysTheLastResultWhoWonOrTheDrawTheWordAndHowToGoOn)
{
    const Ending& ending = GetParam();
    guess({hit_right, hit_absent, hit_absent, hit_absent, hit_absent}, QStringLiteral("pasto"), 10, 0, 1);
    heard.clear();
    const bool found = ending.right_word;
    const QString word = found ? QStringLiteral("porta") : QStringLiteral("pisca");
    narrator.guessScored(found ? HitList{hit_right, hit_right, hit_right, hit_right, hit_right}
                               : HitList{hit_right, hit_absent, hit_absent, hit_absent, hit_absent},
                         lettersOf(word));
    if (!found)
        narrator.scoresShown(ending.score1, ending.score2);
    narrator.matchEnded(ending.result, found, QStringLiteral("PORTA"), next);
    EXPECT_EQ(heard, QStringList{QString::fromUtf8(ending.said) + QLatin1Char(' ') + next});
    // The end can be asked for again.
    EXPECT_TRUE(narrator.description().contains(next)) << narrator.description().toStdString();
    // Nothing spoken spells out punctuation.
    EXPECT_FALSE(heard.last().contains(QRegularExpression(QStringLiteral("[:;\"-]"))));
}

INSTANTIATE_TEST_SUITE_P(Narrator, MatchEndingTest, ::testing::Values(
    Ending{"found", 1, true, 10, 0, "Bruno encontrou a palavra, PORTA. Vitória de Bruno."},
    Ending{"on_points", 1, false, 10, 25,
           "25 pontos para Bruno. No lugar certo, P. Fora da palavra, I, S, C e A. "
           "Vitória de Bruno por 25 a 10. A palavra correta era PORTA."},
    Ending{"draw", draw_result, false, 10, 10,
           "10 pontos para Bruno. No lugar certo, P. Fora da palavra, I, S, C e A. "
           "Empate em 10 a 10. A palavra correta era PORTA."}),
    [](const ::testing::TestParamInfo<Ending>& ending) { return std::string(ending.param.name); });

TEST_F(MatchNarratorTest, AfterAFoundWordTheScoresAreSaidAsFoundAndNoTurnIsAnyones)
{
    narrator.guessScored({hit_right, hit_right, hit_right, hit_right, hit_right}, lettersOf(QStringLiteral("porta")));
    narrator.matchEnded(0, true, QStringLiteral("PORTA"), next);
    EXPECT_EQ(narrator.scoreLabel(0), QStringLiteral("palavra encontrada"));
    EXPECT_EQ(narrator.nameLabel(0), QStringLiteral("Ana"));
    EXPECT_EQ(narrator.description(),
              QStringLiteral("Ana encontrou a palavra, PORTA. Vitória de Ana. ") + next
                  + QStringLiteral(" Ana, palavra encontrada. Bruno, palavra encontrada."));
}

TEST_F(MatchNarratorTest, ANewMatchSaysSoAndABlankNameIsSaidAsThePlayersNumber)
{
    narrator.setNames(QStringLiteral("Ana"), QStringLiteral("   "));
    narrator.matchEnded(0, true, QStringLiteral("PORTA"), next);
    narrator.scoresShown(0, 0);
    narrator.turnGiven(1);
    EXPECT_EQ(heard.last(), QStringLiteral("Nova partida, vez de Jogador 2."));
    EXPECT_EQ(narrator.nameLabel(1), QStringLiteral("Jogador 2, sua vez"));
}

} // namespace
