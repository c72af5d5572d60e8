// Many matches of random key presses. After every press the board must hold
// the shape its state requires, the press must have done what the typing
// rules say and nothing else, and the key must have gone to the game screen;
// memory must stay flat over the run.
#include "boardReader.h"
#include "gameNumbers.h"
#include "playSession.h"
#include "resourceTree.h"

#include "bancoPalavras.h"
#include "viewJogo.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <cstdio>
#include <random>
#include <vector>

#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define QUELVO_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QUELVO_ASAN 1
#endif
#endif

namespace {

constexpr int presses_per_run = 100'000;
// Presses between two turns of the event loop, so that notice timers fire
// and the screen is painted now and then, as in a real session.
constexpr int presses_per_event_turn = 64;
// Memory may grow while the first matches warm caches up, not afterwards.
constexpr int warm_up_presses = 10'000;
#ifndef QUELVO_ASAN
constexpr long allowed_growth_kib = 8 * 1024;
#endif
// The end of a match stays up this long, whatever is pressed.
constexpr quint64 end_guard_ms = game::end_guard_ms;

// A small list: a few five-letter words, one of them accented, so that
// matches end often, both on a found word and after six guesses.
const QByteArray small_list = QByteArray("terra\nletra\nnação\npedra\ncasas\n"
                                         "sol\n\nBrasil\n");

// Keys that are not letters: erasing, submitting, and the many that type
// nothing the board takes.
const std::vector<Key> other_keys = {
    {Qt::Key_Backspace, "\x08"},
    {Qt::Key_H, "\x08", Qt::ControlModifier},
    {Qt::Key_Return, "\r"},
    {Qt::Key_Enter, "\r", Qt::KeypadModifier},
    {Qt::Key_Shift, "", Qt::ShiftModifier},
    {Qt::Key_Control, "", Qt::ControlModifier},
    {Qt::Key_Alt, "", Qt::AltModifier},
    {Qt::Key_CapsLock, ""},
    {Qt::Key_Space, " "},
    {Qt::Key_0, "0"},
    {Qt::Key_5, "5"},
    {Qt::Key_9, "9"},
    {Qt::Key_Aacute, "á"},
    {Qt::Key_Ccedilla, "ç"},
    {Qt::Key_Ccedilla, "Ç", Qt::ShiftModifier},
    {Qt::Key_Atilde, "ã"},
    {Qt::Key_Udiaeresis, "ü"},
    {Qt::Key_ssharp, "ß"},
    {Qt::Key_unknown, "ж"},
    {Qt::Key_unknown, "\u212A"}, // Kelvin sign: lower-cases to k
    {Qt::Key_unknown, "\u0130"}, // İ: lower-cases to two characters
    {Qt::Key_unknown, "😀"},
    {Qt::Key_Dead_Acute, ""},
    {Qt::Key_F1, ""},
    {Qt::Key_F5, ""},
    {Qt::Key_F12, ""},
    {Qt::Key_Escape, "\x1b"},
    {Qt::Key_Tab, "\t"},
    {Qt::Key_Backtab, "", Qt::ShiftModifier},
    {Qt::Key_Delete, "\x7f"},
    {Qt::Key_Left, ""},
    {Qt::Key_Up, ""},
    {Qt::Key_Home, ""},
    {Qt::Key_A, "\x01", Qt::ControlModifier},
    {Qt::Key_Z, "z", Qt::AltModifier},
    {Qt::Key_unknown, "ab"}, // an input method may commit two letters at once
    {Qt::Key_Backspace, "\x08", Qt::NoModifier, true},
    {Qt::Key_E, "e", Qt::NoModifier, true},
    {Qt::Key_Return, "\r", Qt::NoModifier, true},
};

Key letterKey(char letter, bool upper)
{
    const QString text = upper ? QString(QChar(letter)).toUpper() : QString(QChar(letter));
    return {Qt::Key_A + (letter - 'a'), text, upper ? Qt::ShiftModifier : Qt::NoModifier};
}

long residentKiB()
{
    long pages_total = 0, pages_resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages_total, &pages_resident) != 2)
            pages_resident = 0;
        std::fclose(statm);
    }
    return pages_resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// The plain forms that players type for the list's five-letter words.
std::vector<std::string> typableWords(const QByteArray& list)
{
    static const QRegularExpression five_letters(QStringLiteral("^[a-z]{5}$"));
    std::vector<std::string> words;
    for (const QByteArray& line : list.split('\n')) {
        QString plain = QString::fromUtf8(line).trimmed().toLower().normalized(QString::NormalizationForm_D);
        plain.remove(QRegularExpression(QStringLiteral("\\p{Mn}")));
        if (five_letters.match(plain).hasMatch())
            words.push_back(plain.toStdString());
    }
    return words;
}

// Chooses the presses: mostly whole words of the list typed in mixed case
// and sent with Return (so that guesses are accepted and matches end), mixed
// with single keys of every other kind.
class KeyChooser {
public:
    KeyChooser(std::vector<std::string> typable, std::uint32_t seed)
        : words(std::move(typable))
        , random(seed)
    {}

    Key next()
    {
        if (pending.empty())
            plan();
        Key key = pending.back();
        pending.pop_back();
        return key;
    }

    // Milliseconds since the previous press: mostly typing speed, now and
    // then a pause, and now and then a key struck twice.
    int nextGap()
    {
        const int kind = std::uniform_int_distribution<int>(0, 9)(random);
        if (kind < 7)
            return std::uniform_int_distribution<int>(60, 250)(random);
        if (kind < 9)
            return std::uniform_int_distribution<int>(250, 1500)(random);
        return std::uniform_int_distribution<int>(1, 80)(random);
    }

private:
    void plan()
    {
        std::uniform_int_distribution<int> kind(0, 9);
        std::bernoulli_distribution upper(0.3);
        const int choice = kind(random);
        if (choice < 4 && !words.empty()) {
            std::string word = words[std::uniform_int_distribution<size_t>(0, words.size() - 1)(random)];
            if (kind(random) == 0) // now and then a word that is not in the list
                for (char& letter : word)
                    letter = static_cast<char>('a' + std::uniform_int_distribution<int>(0, 25)(random));
            // Clears the row first, as a player would, then types the word.
            pending.push_back({Qt::Key_Return, "\r"});
            for (auto letter = word.rbegin(); letter != word.rend(); ++letter)
                pending.push_back(letterKey(*letter, upper(random)));
            pending.insert(pending.end(), word.size(), Key{Qt::Key_Backspace, "\x08"});
        } else if (choice < 7) {
            pending.push_back(letterKey(static_cast<char>('a' + std::uniform_int_distribution<int>(0, 25)(random)), upper(random)));
        } else {
            pending.push_back(other_keys[std::uniform_int_distribution<size_t>(0, other_keys.size() - 1)(random)]);
        }
    }

    std::vector<std::string> words;
    std::mt19937 random;
    std::vector<Key> pending; // planned presses, the next one last
};

struct SoakCase {
    const char* name;
    bool shipped_list;
    int presses;
    bool finds_expected; // a small list makes found words common
    std::uint32_t seed;
};

void PrintTo(const SoakCase& soak, std::ostream* out)
{
    *out << soak.name;
}

QString describeKey(const Key& key)
{
    return QStringLiteral("key 0x%1 text \"%2\" modifiers 0x%3")
        .arg(key.key, 0, 16)
        .arg(key.text.toHtmlEscaped())
        .arg(static_cast<int>(key.modifiers), 0, 16);
}

struct Tally {
    int presses = 0;
    int matches = 0;
    int found = 0;
    int accepted = 0;
    int refused = 0;
};

// Checks one press against the rules; returns what went wrong, or nothing.
class PressJudge {
public:
    PressJudge(BoardReader& board_reader, const BancoPalavras& word_bank, Tally& counts)
        : reader(board_reader)
        , bank(word_bank)
        , tally(counts)
    {}

    // `at`: the window-system time of the press, in milliseconds.
    QString judge(const Board& before, bool over_before, const Key& key, quint64 at)
    {
        const Board after = reader.read();
        const bool over_after = reader.matchOver();
        QString why;
        if (over_before && (key.auto_repeat || at - ended_at < end_guard_ms)) {
            // A key still held down from the last guess, or pressed while the
            // end has just come up, starts nothing.
            if (!over_after || BoardReader::describe(after) != BoardReader::describe(before))
                return QStringLiteral("a key held down or pressed at once changed the ended match");
            return {};
        }
        if (over_before) {
            // Any fresh key press starts the next match and is not typed into it.
            const auto cursor = BoardReader::runningShape(after, why);
            if (over_after || !cursor || cursor->row != 0 || cursor->column != 0)
                return QStringLiteral("the key after a match did not start a fresh one. %1").arg(why);
            fresh_since_reset = false;
            return {};
        }
        const auto was = BoardReader::runningShape(before, why);
        if (!was)
            return why;
        // Repeats of a key held down since the board was reset do nothing.
        const bool repeat_ignored = key.auto_repeat && !fresh_since_reset;
        if (!key.auto_repeat)
            fresh_since_reset = true;
        if (over_after) {
            ended_at = at;
            if (key.auto_repeat)
                return QStringLiteral("a held-down key ended the match");
            return judgeEnd(*was, after);
        }
        const auto now = BoardReader::runningShape(after, why);
        if (!now)
            return why;
        return judgeTyping(*was, *now, key, repeat_ignored);
    }

private:
    QString judgeTyping(const Cursor& was, const Cursor& now, const Key& key, bool repeat_ignored)
    {
        Cursor expected = was;
        const QString lower = key.text.toLower();
        const bool letter = lower.size() == 1 && lower.front() >= QLatin1Char('a') && lower.front() <= QLatin1Char('z');
        // A held Return is one press: its repeats submit nothing.
        const bool submit = (key.key == Qt::Key_Return || key.key == Qt::Key_Enter) && !key.auto_repeat;
        if (repeat_ignored) {
            // Nothing changes.
        } else if (letter && was.column < 5) {
            expected.typed += lower;
            ++expected.column;
        } else if (key.text == QLatin1String("\x08")) {
            expected.column = std::max(was.column - 1, 0);
            expected.typed.truncate(expected.column);
        } else if (submit && was.column < 5) {
            if (!reader.noticeShown(0))
                return QStringLiteral("Return on a short row showed no five-letters notice");
        } else if (submit) {
            const bool known = bank.verifyWord(was.typed.toStdString()).has_value();
            if (known) {
                ++tally.accepted;
                expected = {was.row + 1, 0, {}};
            } else {
                ++tally.refused;
                if (!reader.noticeShown(1))
                    return QStringLiteral("an entry not in the list showed no invalid-word notice");
            }
        }
        if (now.row != expected.row || now.column != expected.column || now.typed != expected.typed)
            return QStringLiteral("expected row %1 column %2 \"%3\", the board shows row %4 column %5 \"%6\"")
                .arg(expected.row).arg(expected.column).arg(expected.typed)
                .arg(now.row).arg(now.column).arg(now.typed);
        return {};
    }

    QString judgeEnd(const Cursor& was, const Board& after)
    {
        if (was.column != 5 || !bank.verifyWord(was.typed.toStdString()))
            return QStringLiteral("the match ended without an accepted guess");
        ++tally.accepted;
        ++tally.matches;
        const auto& last = after[was.row];
        const bool found = std::all_of(last.begin(), last.end(), [](const Tile& tile) { return tile.kind == Tile::Kind::right; });
        tally.found += found;
        if (!found && was.row != 5)
            return QStringLiteral("the match ended on row %1 without the word found").arg(was.row);
        QString why;
        if (!BoardReader::endedShape(after, was.row + 1, why))
            return why;
        if (reader.noticeShown(2) == reader.noticeShown(3))
            return QStringLiteral("the end of the match shows not exactly one of its two notices");
        return {};
    }

    BoardReader& reader;
    const BancoPalavras& bank;
    Tally& tally;
    bool fresh_since_reset = false; // a key pressed afresh since the board reset
    quint64 ended_at = 0;           // when the press that ended the match came
};

std::string caseName(const ::testing::TestParamInfo<SoakCase>& soak)
{
    return soak.param.name;
}

class Soak : public ::testing::TestWithParam<SoakCase> {};

TEST_P(Soak, EveryPressKeepsTheBoardConsistent)
{
    const SoakCase& soak = GetParam();
    const QByteArray list = soak.shipped_list ? ResourceTree::shippedWordList() : small_list;
    ResourceTree tree(list, ResourceTree::Images::linked);
    const BancoPalavras bank(tree.pathOf(QStringLiteral("brazilian")).toStdString());
    PlaySession session(tree);
    session.handOver(QStringLiteral("ana"), QStringLiteral("bruno"));
    Game& game = session.game();
    BoardReader reader(game);
    KeyChooser chooser(typableWords(list), soak.seed);

    Tally tally;
    PressJudge judge(reader, bank, tally);
    long resident_after_warm_up = 0;
    Board board = reader.read();
    bool over = reader.matchOver();
    for (; tally.presses < soak.presses; ++tally.presses) {
        const Key key = chooser.next();
        ASSERT_TRUE(session.pressAfter(chooser.nextGap(), key, &game))
            << "press " << tally.presses << ": the game screen lost the keyboard focus";
        const QString fault = judge.judge(board, over, key, session.clock());
        ASSERT_TRUE(fault.isEmpty()) << "press " << tally.presses << " (" << describeKey(key).toStdString()
                                     << "): " << fault.toStdString() << "\nbefore: " << BoardReader::describe(board).toStdString()
                                     << "\nafter:  " << BoardReader::describe(reader.read()).toStdString();
        board = reader.read();
        over = reader.matchOver();
        if (tally.presses % presses_per_event_turn == 0)
            QCoreApplication::processEvents();
        if (tally.presses == warm_up_presses)
            resident_after_warm_up = residentKiB();
    }
    const long growth = residentKiB() - resident_after_warm_up;
    std::printf("soak %s: %d presses, %d matches ended (%d on a found word), %d guesses accepted, %d refused, "
                "resident memory grew by %ld KiB after the first %d presses\n",
                soak.name, tally.presses, tally.matches, tally.found, tally.accepted, tally.refused, growth,
                warm_up_presses);
    EXPECT_GT(tally.matches, 0);
    if (soak.finds_expected) {
        EXPECT_GT(tally.found, 0);
    }
#ifndef QUELVO_ASAN
    // The sanitizer's quarantine holds freed memory back on purpose; there the
    // leak checker watches memory instead.
    EXPECT_LT(growth, allowed_growth_kib) << "memory grows while playing";
#endif
}

INSTANTIATE_TEST_SUITE_P(Presses, Soak,
                         ::testing::Values(SoakCase{"shipped_list", true, presses_per_run, false, 20261218},
                                           SoakCase{"small_list", false, presses_per_run / 5, true, 7}),
                         caseName);

} // namespace
