/*
 * Keeps enough of a match to phrase each event for the announcer: the names, the last scores
 * shown, whose turn it is and a guess still waiting for its outcome. guessScored only stores the
 * guess; the next scoresShown or matchEnded takes it and has tellGuess speak it. Scores that come
 * with no guess waiting mark a new match, which the next turnGiven announces. This state is
 * followed even when nobody listens; only the speaking depends on heard().
 */
#include "matchNarrator.h"

#include "announcer.h"

#include <utility>

namespace {

// The wording of every sentence, in the order a match tells them.
const QString new_match_turn = QStringLiteral("Nova partida: vez de %1");
const QString turn = QStringLiteral("Vez de %1");
const QString letter_right = QStringLiteral("%1 no lugar certo");
const QString letter_elsewhere = QStringLiteral("%1 em outro lugar");
const QString letter_absent = QStringLiteral("%1 não está na palavra");
const QString guess = QStringLiteral("%1: %2; %3");
const QString points_for = QStringLiteral("%1 pontos para %2");
const QString word_found = QStringLiteral("%1 encontrou a palavra");
const QString victory = QStringLiteral("Vitória de %1!");
const QString victory_on_points = QStringLiteral("Vitória de %1 por %2 a %3!");
const QString draw_outcome = QStringLiteral("Empate em %1 a %2!");
const QString match_end = QStringLiteral("%1 %2. %3");
// Stands for a name typed as blanks only, which a reader would not say.
const QString unnamed_player = QStringLiteral("Jogador %1");

QString letterResult(const QString& letter, int hit)
{
    const QString& wording = hit == hit_right ? letter_right : hit == hit_elsewhere ? letter_elsewhere : letter_absent;
    return wording.arg(letter.toUpper());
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
    if (heard())
        announcer->say(letter.toUpper());
}

void MatchNarrator::letterErased(const QString& letter)
{
    if (!letter.isEmpty() && heard())
        announcer->say(letter.toUpper());
}

void MatchNarrator::guessScored(const HitList& hit_list, const QStringList& letters)
{
    pending_guess = Guess{hit_list, letters};
}

void MatchNarrator::scoresShown(int scorePlayer1, int scorePlayer2)
{
    const std::array<int, 2> shown{scorePlayer1, scorePlayer2};
    const auto index = static_cast<std::size_t>(current_player);
    if (pending_guess)
        tellGuess(points_for.arg(shown[index] - scores[index]).arg(nameOf(current_player)));
    else
        match_starting = true;
    // Overwritten last, because the points are the difference to the old scores: with player 0 at
    // 10, new scores of 14 and 7 tell 4 points.
    scores = shown;
}

void MatchNarrator::turnGiven(int player)
{
    // Any value but 0 becomes 1, so that it can index names and scores.
    current_player = player == 0 ? 0 : 1;
    if (heard())
        announcer->say((match_starting ? new_match_turn : turn).arg(nameOf(current_player)));
    // Cleared unheard too, so a reader that connects later in the match is not told of a new one.
    match_starting = false;
}

void MatchNarrator::noticeShown(int code, const QString& text)
{
    if (code != correct_word_notice && code != draw_notice && heard())
        announcer->say(text);
}

void MatchNarrator::matchEnded(int player, bool rightWord, const QString& revealed, const QString& next)
{
    // A guess still waiting here had no scores after it, so it is told as the found word, ahead of
    // the outcome.
    if (pending_guess)
        tellGuess(word_found.arg(nameOf(player)));
    if (!heard())
        return;
    QString outcome;
    if (player == draw_result)
        outcome = draw_outcome.arg(scores[0]).arg(scores[1]);
    else if (rightWord)
        outcome = victory.arg(nameOf(player));
    else
        outcome = victory_on_points.arg(nameOf(player))
                      .arg(scores[static_cast<std::size_t>(player)])
                      .arg(scores[static_cast<std::size_t>(1 - player)]);
    announcer->say(match_end.arg(outcome, revealed, next));
}

QString MatchNarrator::nameOf(int player) const
{
    // A blank name of player 1 becomes "Jogador 2"; trimming serves the test only.
    const QString& name = names[player == 0 ? 0 : 1];
    return name.trimmed().isEmpty() ? unnamed_player.arg(player + 1) : name;
}

void MatchNarrator::tellGuess(const QString& outcome)
{
    // Taken before the listening test: a guess left waiting would make the next match's first
    // scores look like its outcome.
    const Guess told = *std::exchange(pending_guess, std::nullopt);
    if (!heard())
        return;
    QStringList results;
    for (int i = 0; i < told.letters.size() && i < static_cast<int>(told.hit_list.size()); ++i)
        results.append(letterResult(told.letters[i], told.hit_list[static_cast<std::size_t>(i)]));
    announcer->say(guess.arg(told.letters.join(QString()).toUpper(), results.join(QStringLiteral(", ")), outcome));
}

bool MatchNarrator::heard() const
{
    return announcer->listening();
}
