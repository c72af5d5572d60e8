#pragma once

#include "matchView.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

class Announcer;

// Tells a match by ear: turns what the game screen is asked to show into
// one Portuguese sentence per event (a typed or erased letter, a scored
// guess with its points, whose turn it is, a notice, the end of the match)
// and hands each to its announcer at the moment it happens. Owned by the
// game screen, which calls it from its MatchView operations and its typing.
class MatchNarrator {
public:
    explicit MatchNarrator(std::unique_ptr<Announcer> announcer);
    ~MatchNarrator();
    MatchNarrator(const MatchNarrator&) = delete;
    MatchNarrator& operator=(const MatchNarrator&) = delete;

    // The names as the players typed them.
    void setNames(const QString& name1, const QString& name2);

    void letterTyped(const QString& letter);
    // `letter` is the letter that the erasure took away; none, nothing said.
    void letterErased(const QString& letter);

    // A guess is told once its outcome is known: with the points that the
    // next scores give the guesser, or as the word found at the match end.
    // `letters` are the guess's letters as the board paints them.
    void guessScored(const HitList& hit_list, const QStringList& letters);
    void scoresShown(int scorePlayer1, int scorePlayer2);
    void turnGiven(int player);
    // `text` is the notice's own wording. The correct-word and draw notices
    // are told as part of the match end.
    void noticeShown(int code, const QString& text);
    // `revealed` and `next` are the two end texts as the screen shows them.
    void matchEnded(int player, bool rightWord, const QString& revealed, const QString& next);

private:
    struct Guess {
        HitList hit_list;
        QStringList letters;
    };

    QString nameOf(int player) const;
    void tellGuess(const QString& outcome);
    // Sentences are only made while a screen reader listens; the state of
    // the match is followed all the same.
    bool heard() const;

    std::unique_ptr<Announcer> announcer;
    std::array<QString, 2> names;
    std::array<int, 2> scores{};
    int current_player = 0;
    // A scored guess whose outcome has not come yet.
    std::optional<Guess> pending_guess;
    // Set by the scores of a fresh match, cleared when its first turn is told.
    bool match_starting = true;
};
