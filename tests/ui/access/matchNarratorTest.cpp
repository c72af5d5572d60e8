#include "announcer.h"
#include "matchNarrator.h"
#include "uiFixture.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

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

TEST_F(MatchNarratorTest, AResultSaysThePointsThenTheLettersInBoardOrderThenTheTurnInOneUtterance)
{
    guess({hit_right, hit_elsewhere, hit_elsewhere, hit_absent, hit_elsewhere}, QStringLiteral("pátio"), 25, 0, 1);
    // The first match's turn is left to the screen's description, which a
    // reader says as the screen appears.
    EXPECT_EQ(heard, (QStringList{
        QStringLiteral("25 pontos para Ana. P, certo, Á agudo, T, outro, I, fora, O, outro. Vez de Bruno.")}));
}

// Each letter in its place, repeated ones included, and a run of letters in
// one state closed by that state's word once.
TEST_F(MatchNarratorTest, AResultLetsTheListenerRebuildTheRowWithRepeatedLetters)
{
    guess({hit_absent, hit_absent, hit_absent, hit_absent, hit_absent}, QStringLiteral("mundo"), 0, 0, 1);
    guess({hit_elsewhere, hit_absent, hit_absent, hit_absent, hit_absent}, QStringLiteral("sabia"), 0, 5, 0);
    guess({hit_absent, hit_absent, hit_elsewhere, hit_absent, hit_absent}, QStringLiteral("arara"), 0, 5, 1);
    guess({hit_right, hit_right, hit_absent, hit_right, hit_right}, QStringLiteral("pospô"), 0, 20, 0);
    EXPECT_EQ(heard, (QStringList{
        QStringLiteral("Nenhum ponto para Ana. M, U, N, D, O, fora. Vez de Bruno."),
        QStringLiteral("5 pontos para Bruno. S, outro, A, B, I, A, fora. Vez de Ana."),
        QStringLiteral("Nenhum ponto para Ana. A, R, fora, A, outro, R, A, fora. Vez de Bruno."),
        QStringLiteral("15 pontos para Bruno. P, O, certo, S, fora, P, Ô, certo. Vez de Ana.")}));
}

TEST_F(MatchNarratorTest, TypedLettersAreLeftToTheReadersEchoButTheRowInPlayCanBeAsked)
{
    narrator.letterTyped(QStringLiteral("ç"));
    narrator.letterTyped(QStringLiteral("a"));
    narrator.letterTyped(QStringLiteral("b"));
    narrator.letterErased();
    EXPECT_TRUE(heard.isEmpty());
    EXPECT_EQ(narrator.description(),
              QStringLiteral("Vez de Ana. Ana, nenhum ponto. Bruno, nenhum ponto. Linha 1, Ç, A, faltam 3."));
    typeWord(QStringLiteral("dom"));
    EXPECT_EQ(narrator.description(),
              QStringLiteral("Vez de Ana. Ana, nenhum ponto. Bruno, nenhum ponto. Linha 1, Ç, A, D, O, M, completa."));
}

TEST_F(MatchNarratorTest, TheDescriptionTellsTurnScoresRowAndTheLatestResultAgain)
{
    guess({hit_right, hit_absent, hit_absent, hit_absent, hit_absent}, QStringLiteral("pasto"), 10, 0, 1);
    EXPECT_EQ(narrator.description(),
              QStringLiteral("Vez de Bruno. Ana, 10 pontos. Bruno, nenhum ponto. Linha 2, nenhuma letra digitada. "
                             "Última jogada, 10 pontos para Ana. P, certo, A, S, T, O, fora."));
    // Whose turn it is is said by the description only.
    EXPECT_EQ(narrator.nameLabel(0), QStringLiteral("Ana"));
    EXPECT_EQ(narrator.nameLabel(1), QStringLiteral("Bruno"));
    EXPECT_EQ(narrator.scoreLabel(0), QStringLiteral("10 pontos"));
    EXPECT_EQ(narrator.scoreLabel(1), QStringLiteral("nenhum ponto"));
}

TEST_F(MatchNarratorTest, NoticesAreSaidInTheirOwnWordsExceptThoseThatTheMatchEndTells)
{
    narrator.noticeShown(five_letters_notice, QStringLiteral("cinco"));
    narrator.noticeShown(invalid_word_notice, QStringLiteral("fora."));
    narrator.noticeShown(correct_word_notice, QStringLiteral("vitória"));
    narrator.noticeShown(draw_notice, QStringLiteral("empate"));
    EXPECT_EQ(heard, (QStringList{QStringLiteral("cinco."), QStringLiteral("fora.")}));
}

struct Ending {
    const char* name;
    int result;
    bool right_word;
    int score1;
    int score2;
    const char* said;
    const char* described;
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
    // The end can be asked for again: the outcome and the scores, once
    // each, beside the end texts that a reader finds on the screen.
    EXPECT_EQ(narrator.description(), QString::fromUtf8(ending.described));
    // Nothing spoken spells out punctuation.
    EXPECT_FALSE(heard.last().contains(QRegularExpression(QStringLiteral("[:;\"-]"))));
}

INSTANTIATE_TEST_SUITE_P(Narrator, MatchEndingTest, ::testing::Values(
    Ending{"found", 1, true, 10, 0, "Bruno encontrou a palavra, PORTA. Vitória de Bruno.",
           "Bruno encontrou a palavra. Vitória de Bruno. Ana, sem pontos. Bruno, palavra encontrada."},
    Ending{"on_points", 1, false, 10, 25,
           "25 pontos para Bruno. P, certo, I, S, C, A, fora. "
           "Vitória de Bruno por 25 a 10. A palavra correta era PORTA.",
           "Vitória de Bruno. Ana, 10 pontos. Bruno, 25 pontos."},
    Ending{"draw", draw_result, false, 10, 10,
           "10 pontos para Bruno. P, certo, I, S, C, A, fora. "
           "Empate em 10 a 10. A palavra correta era PORTA.",
           "Empate. Ana, 10 pontos. Bruno, 10 pontos."}),
    [](const ::testing::TestParamInfo<Ending>& ending) { return std::string(ending.param.name); });

TEST_F(MatchNarratorTest, AfterAFoundWordOnlyTheFinderIsSaidToHaveFoundIt)
{
    narrator.guessScored({hit_right, hit_right, hit_right, hit_right, hit_right}, lettersOf(QStringLiteral("porta")));
    narrator.matchEnded(0, true, QStringLiteral("PORTA"), next);
    EXPECT_EQ(narrator.scoreLabel(0), QStringLiteral("palavra encontrada"));
    EXPECT_EQ(narrator.scoreLabel(1), QStringLiteral("sem pontos"));
    EXPECT_EQ(narrator.nameLabel(0), QStringLiteral("Ana"));
    EXPECT_EQ(narrator.description(),
              QStringLiteral("Ana encontrou a palavra. Vitória de Ana. Ana, palavra encontrada. Bruno, sem pontos."));
}

TEST_F(MatchNarratorTest, ANewMatchSaysSoAndABlankNameIsSaidAsThePlayersNumber)
{
    narrator.setNames(QStringLiteral("Ana"), QStringLiteral("   "));
    narrator.matchEnded(0, true, QStringLiteral("PORTA"), next);
    narrator.scoresShown(0, 0);
    narrator.turnGiven(1);
    EXPECT_EQ(heard.last(), QStringLiteral("Nova partida, vez de Jogador 2."));
    EXPECT_EQ(narrator.nameLabel(1), QStringLiteral("Jogador 2"));
}

// Every tile letter as Debian's default voice (espeak-ng, Brazilian
// Portuguese) should name it, in its phonemes as `espeak-ng -x` writes
// them, stress and pauses left out: its name, never a number (C, D, L and M
// before a full stop), the word "e" or an article, and Á and Ó apart from A
// and O.
const std::map<QString, QString> letter_phonemes{
    {QStringLiteral("A"), QStringLiteral("a")},       {QStringLiteral("B"), QStringLiteral("be")},
    {QStringLiteral("C"), QStringLiteral("se")},      {QStringLiteral("D"), QStringLiteral("de")},
    {QStringLiteral("E"), QStringLiteral("E")},       {QStringLiteral("F"), QStringLiteral("Efy")},
    {QStringLiteral("G"), QStringLiteral("Ze")},      {QStringLiteral("H"), QStringLiteral("aga")},
    {QStringLiteral("I"), QStringLiteral("i")},       {QStringLiteral("J"), QStringLiteral("ZOt&")},
    {QStringLiteral("K"), QStringLiteral("ka")},      {QStringLiteral("L"), QStringLiteral("Ely")},
    {QStringLiteral("M"), QStringLiteral("eme")},     {QStringLiteral("N"), QStringLiteral("ene")},
    {QStringLiteral("O"), QStringLiteral("O")},       {QStringLiteral("P"), QStringLiteral("pe")},
    {QStringLiteral("Q"), QStringLiteral("ke")},      {QStringLiteral("R"), QStringLiteral("Exe")},
    {QStringLiteral("S"), QStringLiteral("Esy")},     {QStringLiteral("T"), QStringLiteral("te")},
    {QStringLiteral("U"), QStringLiteral("u")},       {QStringLiteral("V"), QStringLiteral("ve")},
    {QStringLiteral("W"), QStringLiteral("dablju")},  {QStringLiteral("X"), QStringLiteral("Sis")},
    {QStringLiteral("Y"), QStringLiteral("ipsiloN")}, {QStringLiteral("Z"), QStringLiteral("ze")},
    {QStringLiteral("Á"), QStringLiteral("aagudU")},  {QStringLiteral("É"), QStringLiteral("EagudU")},
    {QStringLiteral("Í"), QStringLiteral("iagudU")},  {QStringLiteral("Ó"), QStringLiteral("OagudU")},
    {QStringLiteral("Ú"), QStringLiteral("uagudU")},  {QStringLiteral("Â"), QStringLiteral("asirku~NflEksU")},
    {QStringLiteral("Ê"), QStringLiteral("Esirku~NflEksU")}, {QStringLiteral("Ô"), QStringLiteral("Osirku~NflEksU")},
    {QStringLiteral("Ã"), QStringLiteral("atSiU")},   {QStringLiteral("Õ"), QStringLiteral("OtSiU")},
    {QStringLiteral("Ç"), QStringLiteral("sesedZilj&")}};

// Each sentence through the voice at once; one line of phonemes for each
// clause, as the text's commas and full stops part them.
QStringList voiced(const QStringList& sentences)
{
    const QString voice = QStandardPaths::findExecutable(QStringLiteral("espeak-ng"));
    if (voice.isEmpty())
        return {};
    QProcess espeak;
    espeak.start(voice, {QStringLiteral("-v"), QStringLiteral("pt-br"), QStringLiteral("-q"), QStringLiteral("-x"),
                         QStringLiteral("--stdin")});
    espeak.write(sentences.join(QLatin1Char('\n')).toUtf8());
    espeak.closeWriteChannel();
    if (!espeak.waitForFinished(-1) || espeak.exitCode() != 0)
        return {};
    return QString::fromUtf8(espeak.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString withoutStressAndPauses(QString phonemes)
{
    return phonemes.remove(QRegularExpression(QStringLiteral("[',_|#; ]")));
}

// Guesses that put every letter in every place a result gives one: first
// after the points, after a state's word and after another letter, before
// a state's word and before another letter, in each of the three states.
std::vector<std::pair<HitList, QStringList>> everyLetterInEveryPlace()
{
    const std::vector<HitList> patterns{{hit_right, hit_right, hit_elsewhere, hit_absent, hit_absent},
                                        {hit_elsewhere, hit_absent, hit_absent, hit_right, hit_elsewhere},
                                        {hit_absent, hit_elsewhere, hit_right, hit_right, hit_absent}};
    QStringList letters;
    for (const auto& [letter, phonemes] : letter_phonemes)
        letters.append(letter.toLower());
    std::vector<std::pair<HitList, QStringList>> guesses;
    for (qsizetype i = 0; i < letters.size(); ++i) {
        const QString& other = letters[(i + 1) % letters.size()];
        for (const HitList& hits : patterns)
            guesses.emplace_back(hits, QStringList{letters[i], other, letters[i], other, letters[i]});
    }
    return guesses;
}

TEST_F(MatchNarratorTest, TheDefaultVoiceNamesEveryLetterWhereverASentencePutsIt)
{
    QStringList sentences;
    int letters_said = 0;
    for (const auto& [hits, letters] : everyLetterInEveryPlace()) {
        // Each guess in a match of its own, whose first row it is.
        narrator.scoresShown(0, 0);
        narrator.turnGiven(0);
        for (const QString& letter : letters.mid(0, 2))
            narrator.letterTyped(letter);
        sentences.append(narrator.description()); // the row in play
        for (const QString& letter : letters.mid(2))
            narrator.letterTyped(letter);
        sentences.append(narrator.description());
        narrator.guessScored(hits, letters);
        narrator.scoresShown(5, 0);
        narrator.turnGiven(0);
        sentences.append(heard.last());
        sentences.append(narrator.description()); // the latest result
        letters_said += 2 + 5 + 5 + 5;
    }
    const QStringList phonemes = voiced(sentences);
    ASSERT_FALSE(phonemes.isEmpty()) << "espeak-ng (Debian's default voice) did not run; scripts/setup installs it";
    QStringList clauses;
    for (const QString& sentence : sentences)
        for (const QString& clause : sentence.split(QRegularExpression(QStringLiteral("[,.]")), Qt::SkipEmptyParts))
            if (!clause.trimmed().isEmpty())
                clauses.append(clause.trimmed());
    ASSERT_EQ(phonemes.size(), clauses.size()) << "the voice parted the sentences otherwise than their commas and "
                                                  "full stops: "
                                               << sentences.join(QLatin1Char('\n')).toStdString();
    int letters_heard = 0;
    for (qsizetype i = 0; i < clauses.size(); ++i) {
        const QString letter = clauses[i].section(QLatin1Char(' '), 0, 0);
        const auto name = letter_phonemes.find(letter);
        if (name == letter_phonemes.end() || clauses[i] != MatchNarrator::letterName(letter))
            continue;
        ++letters_heard;
        EXPECT_EQ(withoutStressAndPauses(phonemes[i]), name->second)
            << "said " << clauses[i].toStdString() << " as " << phonemes[i].toStdString();
    }
    // No letter was left inside a clause of other words, where it would
    // not be named.
    EXPECT_EQ(letters_heard, letters_said);
}

} // namespace
