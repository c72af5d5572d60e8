#pragma once

#include "matchView.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

class Announcer;

// Tells a match by ear: turns what the game screen is asked to show into
// short Portuguese sentences (a scored guess with its points and the turn
// that follows, a new match, a notice, the end of the match) and hands each
// to its announcer at the moment it happens. It also keeps the match's
// state in words, for a reader that asks for it: whose turn it is, both
// scores, the letters of the row in play and the latest result. Typed
// letters are not told: the screen reader echoes the keys itself. Letters
// are said in board order, each one alone between commas so that the voice
// names it (see the table of words). Owned by
// the game screen, which calls it from its MatchView operations and its
// typing.
class MatchNarrator {
public:
    explicit MatchNarrator(std::unique_ptr<Announcer> announcer);
    ~MatchNarrator();
    MatchNarrator(const MatchNarrator&) = delete;
    MatchNarrator& operator=(const MatchNarrator&) = delete;

    // The names as the players typed them.
    void setNames(const QString& name1, const QString& name2);

    void letterTyped(const QString& letter);
    void letterErased();

    // A guess is told once its outcome is known: with the points that the
    // next scores give the guesser and the turn that follows, or as the
    // word found at the match end. `letters` are the guess's letters as the
    // board paints them.
    void guessScored(const HitList& hit_list, const QStringList& letters);
    void scoresShown(int scorePlayer1, int scorePlayer2);
    void turnGiven(int player);
    // `text` is the notice's own wording. The correct-word and draw notices
    // are told as part of the match end.
    void noticeShown(int code, const QString& text);
    // `word` is the hidden word as the end text reveals it; `next` is the
    // end text that invites to the next match.
    void matchEnded(int player, bool rightWord, const QString& word, const QString& next);

    // The state of the match in words, made when a reader asks.
    QString description() const;
    // What a reader says for a player's name and score labels. Whose turn
    // it is belongs to the description: a reader says a panel's labels of
    // three words or more before its description.
    QString nameLabel(int player) const;
    QString scoreLabel(int player) const;
    // A tile letter as the narrator writes it, so that a reader's voice
    // names it: upper case, Á and Ó with their accent's name.
    static QString letterName(const QString& letter);

private:
    struct Guess {
        HitList hit_list;
        QStringList letters;
        int player = 0;
        std::optional<int> points; // none for the finding guess
    };
    struct Ending {
        int player = 0;
        bool right_word = true;
        QString word;
        QString next;
    };

    QString nameOf(int player) const;
    QString guessSentence(const Guess& told) const;
    QString turnSentence() const;
    QString endSentence() const;
    // Who found the word or won, or the draw. `told` as the end is told,
    // with the word and the points; otherwise as the description says it,
    // beside the scores and the end texts that a reader finds on the screen.
    QString outcomeSentence(bool told) const;
    QString rowInPlay() const;
    void say(const QString& sentence);
    // Sentences are only made while a screen reader listens; the state of
    // the match is followed all the same.
    bool heard() const;

    std::unique_ptr<Announcer> announcer;
    std::array<QString, 2> names;
    std::array<int, 2> scores{};
    int current_player = 0;
    int rows_scored = 0;
    QStringList typed; // the letters of the row in play
    // A scored guess whose outcome has not been told yet, and the latest
    // one told.
    std::optional<Guess> pending_guess;
    std::optional<Guess> last_guess;
    std::optional<Ending> ending;
    // Set by the scores of a fresh match, cleared when its first turn is told.
    bool match_starting = true;
    // Whether a match has ended, so that the next one's start is told.
    bool matches_ended = false;
};
