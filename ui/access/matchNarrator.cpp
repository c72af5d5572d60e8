#include "matchNarrator.h"

#include "announcer.h"
#include "gameNumbers.h"
#include "playerWords.h"
#include "qtText.h"

#include <algorithm>
#include <utility>

namespace {

// The narrator's words, every one of them. Only commas and full stops: a
// reader spells out colons, semicolons, quotation marks and hyphens. A
// letter always stands alone between commas, where Debian's default voice
// (espeak-ng, Brazilian Portuguese) names it: before a full stop it reads
// C, D, L and M as Roman numerals, before " e " it takes E for the word
// "e" and loses the letter before it, and after a word it takes A, E, É
// and O for words. It says Á and Ó as A and O, so those two carry their
// accent's name.
const QString new_match_turn = QStringLiteral("Nova partida, vez de %1.");
const QString turn = QStringLiteral("Vez de %1.");
const QString points_for = QStringLiteral("%1 pontos para %2.");
const QString one_point_for = QStringLiteral("%1 ponto para %2.");
const QString no_points_for = QStringLiteral("Nenhum ponto para %1.");
// A guess's letters in board order; each run of letters in one state is
// followed by that state's word.
const QString state_right = QStringLiteral("certo");
const QString state_elsewhere = QStringLiteral("outro");
const QString state_absent = QStringLiteral("fora");
const QString word_found = QStringLiteral("%1 encontrou a palavra, %2.");
const QString word_found_by = QStringLiteral("%1 encontrou a palavra.");
const QString victory = QStringLiteral("Vitória de %1.");
const QString victory_on_points = QStringLiteral("Vitória de %1 por %2 a %3.");
const QString draw_outcome = QStringLiteral("Empate em %1 a %2.");
const QString draw_said = QStringLiteral("Empate.");
const QString score_of = QStringLiteral("%1, %2.");
const QString score_words = QStringLiteral("%1 pontos");
const QString one_point_words = QStringLiteral("1 ponto");
const QString no_points_words = QStringLiteral("nenhum ponto");
// After a found word the screen shows no scores.
const QString finder_score_words = QStringLiteral("palavra encontrada");
const QString other_score_words = QStringLiteral("sem pontos");
const QString row_in_play = QStringLiteral("Linha %1, %2.");
const QString row_empty = QStringLiteral("nenhuma letra digitada");
const QString row_letters_left = QStringLiteral("faltam %1");
const QString row_one_letter_left = QStringLiteral("falta 1");
const QString row_complete = QStringLiteral("completa");
const QString last_result = QStringLiteral("Última jogada, %1");
const QString comma = QStringLiteral(", ");
const QString with_acute = QStringLiteral(" agudo");
const QString said_with_acute = QStringLiteral("ÁÓ");
// Stands for a name typed as blanks only, which a reader would not say.
const QString unnamed_player = QStringLiteral("Jogador %1");

QString pointsSentence(int points, const QString& name)
{
    if (points == 0)
        return no_points_for.arg(name);
    return (points == 1 ? one_point_for : points_for).arg(points).arg(name);
}

// A sentence ends in a full stop; a notice's wording may lack it.
QString asSentence(const QString& text)
{
    return text.endsWith(QLatin1Char('.')) ? text : text + QLatin1Char('.');
}

QString stateWord(int hit)
{
    return hit == hit_right ? state_right : hit == hit_elsewhere ? state_elsewhere : state_absent;
}

QStringList letterNames(const QStringList& letters)
{
    QStringList names;
    for (const QString& letter : letters)
        names.append(MatchNarrator::letterName(letter));
    return names;
}

// "P, certo, Á agudo, T, outro, I, fora, O, outro": every letter in board
// order, each run of one state closed by its word.
QString lettersInPlace(const HitList& hit_list, const QStringList& letters)
{
    QStringList parts;
    const int count = std::min(static_cast<int>(letters.size()), static_cast<int>(hit_list.size()));
    for (int i = 0; i < count; ++i) {
        const int hit = hit_list[static_cast<std::size_t>(i)];
        parts.append(MatchNarrator::letterName(letters[i]));
        if (i + 1 == count || hit_list[static_cast<std::size_t>(i + 1)] != hit)
            parts.append(stateWord(hit));
    }
    return parts.join(comma);
}

QString lettersLeft(int typed)
{
    const int left = game::word_length - typed;
    return left <= 0 ? row_complete : left == 1 ? row_one_letter_left : row_letters_left.arg(left);
}

} // namespace

MatchNarrator::MatchNarrator(std::unique_ptr<Announcer> speaker)
    : announcer(std::move(speaker))
{
}

MatchNarrator::~MatchNarrator() = default;

void MatchNarrator::setNames(const QString& name1, const QString& name2)
{
    names = {name1, name2};
}

void MatchNarrator::letterTyped(const QString& letter)
{
    typed.append(letter.toUpper());
}

void MatchNarrator::letterErased()
{
    if (!typed.isEmpty())
        typed.removeLast();
}

void MatchNarrator::guessScored(const HitList& hit_list, const QStringList& letters)
{
    pending_guess = Guess{hit_list, letters, current_player, std::nullopt};
    ++rows_scored;
    typed.clear();
}

void MatchNarrator::scoresShown(int scorePlayer1, int scorePlayer2)
{
    const std::array<int, 2> shown{scorePlayer1, scorePlayer2};
    const auto index = static_cast<std::size_t>(current_player);
    if (pending_guess) {
        pending_guess->points = shown[index] - scores[index];
    } else {
        // A fresh match.
        match_starting = true;
        ending.reset();
        last_guess.reset();
        rows_scored = 0;
        typed.clear();
    }
    scores = shown;
}

void MatchNarrator::turnGiven(int player)
{
    current_player = player == 0 ? 0 : 1;
    const bool starting = std::exchange(match_starting, false);
    if (!heard()) {
        last_guess = std::exchange(pending_guess, std::nullopt);
        return;
    }
    // The first match starts as its screen appears, which a reader
    // introduces with the screen's description, the turn included.
    if (starting && !matches_ended)
        return;
    QString sentence = starting ? new_match_turn.arg(nameOf(current_player)) : turnSentence();
    if (pending_guess) {
        sentence = guessSentence(*pending_guess) + QLatin1Char(' ') + sentence;
        last_guess = std::exchange(pending_guess, std::nullopt);
    }
    say(sentence);
}

void MatchNarrator::noticeShown(int code, const QString& text)
{
    if (code != correct_word_notice && code != draw_notice && heard())
        say(asSentence(text));
}

void MatchNarrator::matchEnded(int player, bool rightWord, const QString& word, const QString& next)
{
    ending = Ending{player, rightWord, word, next};
    matches_ended = true;
    const std::optional<Guess> told = std::exchange(pending_guess, std::nullopt);
    last_guess = told;
    if (!heard())
        return;
    QString sentence = endSentence();
    if (told && told->points)
        sentence = guessSentence(*told) + QLatin1Char(' ') + sentence;
    say(sentence);
}

QString MatchNarrator::description() const
{
    const QString scores_said = score_of.arg(nameOf(0), scoreLabel(0)) + QLatin1Char(' ')
                                + score_of.arg(nameOf(1), scoreLabel(1));
    if (ending)
        return outcomeSentence(false) + QLatin1Char(' ') + scores_said;
    QString text = turnSentence() + QLatin1Char(' ') + scores_said;
    if (rows_scored < game::rows)
        text += QLatin1Char(' ') + row_in_play.arg(rows_scored + 1).arg(rowInPlay());
    if (last_guess)
        text += QLatin1Char(' ') + last_result.arg(guessSentence(*last_guess));
    return text;
}

QString MatchNarrator::nameLabel(int player) const
{
    return nameOf(player);
}

QString MatchNarrator::scoreLabel(int player) const
{
    if (ending && ending->right_word && ending->player != draw_result)
        return player == ending->player ? finder_score_words : other_score_words;
    const int score = scores[player == 0 ? 0 : 1];
    return score == 0 ? no_points_words : score == 1 ? one_point_words : score_words.arg(score);
}

QString MatchNarrator::letterName(const QString& letter)
{
    const QString upper = letter.toUpper();
    return said_with_acute.contains(upper) && upper.size() == 1 ? upper + with_acute : upper;
}

QString MatchNarrator::rowInPlay() const
{
    if (typed.isEmpty())
        return row_empty;
    return letterNames(typed).join(comma) + comma + lettersLeft(static_cast<int>(typed.size()));
}

QString MatchNarrator::nameOf(int player) const
{
    const QString& name = names[player == 0 ? 0 : 1];
    return name.trimmed().isEmpty() ? unnamed_player.arg(player + 1) : name;
}

QString MatchNarrator::guessSentence(const Guess& told) const
{
    if (!told.points)
        return word_found.arg(nameOf(told.player), told.letters.join(QString()).toUpper());
    return pointsSentence(*told.points, nameOf(told.player)) + QLatin1Char(' ')
           + lettersInPlace(told.hit_list, told.letters) + QLatin1Char('.');
}

QString MatchNarrator::turnSentence() const
{
    return turn.arg(nameOf(current_player));
}

QString MatchNarrator::endSentence() const
{
    const Ending& end = *ending;
    const QString revealed = qtText(words::revealed_word_said).arg(end.word);
    const QString reveal = end.right_word ? QString() : revealed + QLatin1Char(' ');
    return outcomeSentence(true) + QLatin1Char(' ') + reveal + asSentence(end.next);
}

QString MatchNarrator::outcomeSentence(bool told) const
{
    const Ending& end = *ending;
    if (end.player == draw_result)
        return told ? draw_outcome.arg(scores[0]).arg(scores[1]) : draw_said;
    if (!end.right_word && !told)
        return victory.arg(nameOf(end.player));
    if (!end.right_word)
        return victory_on_points.arg(nameOf(end.player))
            .arg(scores[static_cast<std::size_t>(end.player)])
            .arg(scores[static_cast<std::size_t>(1 - end.player)]);
    const bool found = last_guess && !last_guess->points;
    if (!found)
        return victory.arg(nameOf(end.player));
    const QString finder = told ? word_found.arg(nameOf(end.player), end.word)
                                    : word_found_by.arg(nameOf(end.player));
    return finder + QLatin1Char(' ') + victory.arg(nameOf(end.player));
}

void MatchNarrator::say(const QString& sentence)
{
    announcer->say(sentence);
}

bool MatchNarrator::heard() const
{
    return announcer->listening();
}
