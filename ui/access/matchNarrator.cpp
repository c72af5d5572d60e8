#include "matchNarrator.h"

#include "announcer.h"

#include <utility>

namespace {

// The wording of every sentence. Only commas and full stops: a reader
// spells out colons, semicolons, quotation marks and hyphens.
const QString new_match_turn = QStringLiteral("Nova partida, vez de %1.");
const QString turn = QStringLiteral("Vez de %1.");
const QString points_for = QStringLiteral("%1 pontos para %2.");
const QString one_point_for = QStringLiteral("%1 ponto para %2.");
const QString no_points_for = QStringLiteral("Nenhum ponto para %1.");
const QString group_right = QStringLiteral("No lugar certo, %1.");
const QString group_elsewhere = QStringLiteral("Em outro lugar, %1.");
const QString group_absent = QStringLiteral("Fora da palavra, %1.");
const QString word_found = QStringLiteral("%1 encontrou a palavra, %2.");
const QString victory = QStringLiteral("Vitória de %1.");
const QString victory_on_points = QStringLiteral("Vitória de %1 por %2 a %3.");
const QString draw_outcome = QStringLiteral("Empate em %1 a %2.");
const QString revealed_word = QStringLiteral("A palavra correta era %1.");
const QString score_of = QStringLiteral("%1, %2.");
const QString your_turn = QStringLiteral("%1, sua vez");
const QString score_words = QStringLiteral("%1 pontos");
const QString one_point_words = QStringLiteral("1 ponto");
const QString no_points_words = QStringLiteral("nenhum ponto");
const QString found_score_words = QStringLiteral("palavra encontrada");
const QString row_in_play = QStringLiteral("Linha %1, %2.");
const QString row_empty = QStringLiteral("nenhuma letra digitada");
const QString last_result = QStringLiteral("Última jogada, %1");
const QString and_word = QStringLiteral(" e ");
const QString comma = QStringLiteral(", ");
constexpr int board_rows = 6;
// Stands for a name typed as blanks only, which a reader would not say.
const QString unnamed_player = QStringLiteral("Jogador %1");

// "A", "A e B", "A, B e C".
QString spokenList(const QStringList& items)
{
    if (items.size() < 2)
        return items.join(QString());
    return items.mid(0, items.size() - 1).join(comma) + and_word + items.last();
}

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
    if (ending)
        return endSentence() + QLatin1Char(' ') + score_of.arg(nameOf(0), scoreLabel(0)) + QLatin1Char(' ')
               + score_of.arg(nameOf(1), scoreLabel(1));
    QString text = turnSentence() + QLatin1Char(' ') + score_of.arg(nameOf(0), scoreLabel(0)) + QLatin1Char(' ')
                   + score_of.arg(nameOf(1), scoreLabel(1));
    if (rows_scored < board_rows)
        text += QLatin1Char(' ')
                + row_in_play.arg(rows_scored + 1).arg(typed.isEmpty() ? row_empty : spokenList(typed));
    if (last_guess)
        text += QLatin1Char(' ') + last_result.arg(guessSentence(*last_guess));
    return text;
}

QString MatchNarrator::nameLabel(int player) const
{
    const QString name = nameOf(player);
    return !ending && player == current_player ? your_turn.arg(name) : name;
}

QString MatchNarrator::scoreLabel(int player) const
{
    if (ending && ending->right_word)
        return found_score_words;
    const int score = scores[player == 0 ? 0 : 1];
    return score == 0 ? no_points_words : score == 1 ? one_point_words : score_words.arg(score);
}

QString MatchNarrator::nameOf(int player) const
{
    const QString& name = names[player == 0 ? 0 : 1];
    return name.trimmed().isEmpty() ? unnamed_player.arg(player + 1) : name;
}

QString MatchNarrator::guessSentence(const Guess& told) const
{
    // The points first, then the letters grouped by what they are.
    QStringList right;
    QStringList elsewhere;
    QStringList absent;
    for (int i = 0; i < told.letters.size() && i < static_cast<int>(told.hit_list.size()); ++i) {
        const int hit = told.hit_list[static_cast<std::size_t>(i)];
        (hit == hit_right ? right : hit == hit_elsewhere ? elsewhere : absent).append(told.letters[i].toUpper());
    }
    if (!told.points)
        return word_found.arg(nameOf(told.player), told.letters.join(QString()).toUpper());
    QStringList parts{pointsSentence(*told.points, nameOf(told.player))};
    if (!right.isEmpty())
        parts.append(group_right.arg(spokenList(right)));
    if (!elsewhere.isEmpty())
        parts.append(group_elsewhere.arg(spokenList(elsewhere)));
    if (!absent.isEmpty())
        parts.append(group_absent.arg(spokenList(absent)));
    return parts.join(QLatin1Char(' '));
}

QString MatchNarrator::turnSentence() const
{
    return turn.arg(nameOf(current_player));
}

QString MatchNarrator::endSentence() const
{
    const Ending& end = *ending;
    QString outcome;
    if (end.player == draw_result)
        outcome = draw_outcome.arg(scores[0]).arg(scores[1]);
    else if (end.right_word)
        outcome = (last_guess && !last_guess->points)
                      ? word_found.arg(nameOf(end.player), end.word) + QLatin1Char(' ') + victory.arg(nameOf(end.player))
                      : victory.arg(nameOf(end.player));
    else
        outcome = victory_on_points.arg(nameOf(end.player))
                      .arg(scores[static_cast<std::size_t>(end.player)])
                      .arg(scores[static_cast<std::size_t>(1 - end.player)]);
    const QString reveal = end.right_word ? QString() : revealed_word.arg(end.word) + QLatin1Char(' ');
    return outcome + QLatin1Char(' ') + reveal + asSentence(end.next);
}

void MatchNarrator::say(const QString& sentence)
{
    announcer->say(sentence);
}

bool MatchNarrator::heard() const
{
    return announcer->listening();
}
