// The key-timing filter, behind the screen reader's key gate as the screens
// install them: which presses of a stream of key events, each with its
// window-system time, reach the object that they watch. The
// streams are as Qt delivers them: on a bare X server a held key's repeats
// come flagged; under a window manager on a busy machine most come as a
// release and a press at the same time, flagged as nothing.

#include "keyTiming.h"
#include "readerKeyGate.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QObject>
#include <QStringList>

#include <ostream>
#include <vector>

namespace {

// One step of a stream: a key event, or a call on the filter.
struct Step {
    enum Kind { press, release, start_afresh, match_ended } kind;
    int key = 0;
    quint64 at = 0; // window-system time in ms; 0 for none
    bool auto_repeat = false;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

using Stream = std::vector<Step>;

Stream operator+(Stream first, const Stream& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

Stream down(int key, quint64 at)
{
    return {{Step::press, key, at}};
}

Stream up(int key, quint64 at)
{
    return {{Step::release, key, at}};
}

// A key of the keypad, with no time: as Qt's bridge to a screen reader
// hands a key on.
Stream keypadStroke(int key)
{
    return {{Step::press, key, 0, false, Qt::KeypadModifier}, {Step::release, key, 0, false, Qt::KeypadModifier}};
}

Stream stroke(int key, quint64 at)
{
    return down(key, at) + up(key, at + 40);
}

// A repeat of a held key as a bare X server's repeats reach Qt: flagged.
Stream flaggedRepeat(int key, quint64 at)
{
    return {{Step::release, key, at, true}, {Step::press, key, at, true}};
}

// A repeat as it reaches Qt under a window manager on a busy machine.
Stream unflaggedRepeat(int key, quint64 at)
{
    return up(key, at) + down(key, at);
}

// `count` unflagged repeats at a keyboard's usual 30 a second.
Stream heldFor(int key, quint64 from, int count)
{
    Stream stream;
    for (int i = 0; i < count; ++i)
        stream = stream + unflaggedRepeat(key, from + 33 * static_cast<quint64>(i));
    return stream;
}

const Stream start_afresh{{Step::start_afresh}};
const Stream match_ended{{Step::match_ended}};

constexpr int key_a = Qt::Key_A;
constexpr int key_b = Qt::Key_B;
constexpr int key_q = Qt::Key_Q;
constexpr int key_return = Qt::Key_Return;
constexpr int key_enter = Qt::Key_Enter;
constexpr int key_ctrl = Qt::Key_Control;
constexpr int key_shift = Qt::Key_Shift;

QString keyName(int key)
{
    return QKeySequence(key).toString();
}

// What reaches the watched object: each press as "key@time", and each
// window-shortcut offer that the filter claims as "claimed key@time".
class Watched : public QObject {
public:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const auto& press = static_cast<const QKeyEvent&>(*event);
            seen << QStringLiteral("%1@%2").arg(keyName(press.key())).arg(press.timestamp());
        }
        return QObject::event(event);
    }

    QStringList seen;
};

void send(Watched& watched, QEvent::Type type, const Step& step)
{
    QKeyEvent event(type, step.key, step.modifiers, QString(), step.auto_repeat);
    event.setTimestamp(step.at);
    event.ignore();
    QCoreApplication::sendEvent(&watched, &event);
    if (type == QEvent::ShortcutOverride && event.isAccepted())
        watched.seen << QStringLiteral("claimed %1@%2").arg(keyName(step.key)).arg(step.at);
}

QStringList replay(const Stream& stream, bool reader_listening)
{
    Watched watched;
    KeyTiming timing;
    ReaderKeyGate reader_keys(nullptr, [reader_listening] { return reader_listening; });
    watched.installEventFilter(&timing);
    watched.installEventFilter(&reader_keys);
    for (const Step& step : stream) {
        switch (step.kind) {
        case Step::press:
            // Every press is offered to the window's shortcuts first.
            send(watched, QEvent::ShortcutOverride, step);
            send(watched, QEvent::KeyPress, step);
            break;
        case Step::release:
            send(watched, QEvent::KeyRelease, step);
            break;
        case Step::start_afresh:
            timing.startAfresh();
            break;
        case Step::match_ended:
            timing.matchEnded();
            break;
        }
    }
    return watched.seen;
}

struct TimingCase {
    const char* label;
    Stream stream;
    QStringList reaching;
    bool reader_listening = false;
};

void PrintTo(const TimingCase& c, std::ostream* out)
{
    *out << c.label;
}

class KeyTimingTest : public ::testing::TestWithParam<TimingCase> {};

TEST_P(KeyTimingTest, LetsThroughOnlyThePressesThatCount)
{
    const TimingCase& c = GetParam();
    EXPECT_EQ(replay(c.stream, c.reader_listening).join(QStringLiteral(", ")).toStdString(),
              c.reaching.join(QStringLiteral(", ")).toStdString());
}

// The match ends with a Return at 1000 ms.
const Stream finishing_return = down(key_return, 1000) + match_ended;

INSTANTIATE_TEST_SUITE_P(
    Typing, KeyTimingTest,
    ::testing::Values(
        TimingCase{"a held letter repeats, flagged or not",
                   down(key_a, 0) + flaggedRepeat(key_a, 500) + unflaggedRepeat(key_a, 533),
                   {"A@0", "A@500", "A@533"}},
        TimingCase{"a held Return is one press, flagged or not, and takes no shortcut",
                   down(key_return, 0) + flaggedRepeat(key_return, 500) + unflaggedRepeat(key_return, 533),
                   {"Return@0", "claimed Return@500", "claimed Return@533"}},
        TimingCase{"so is a held keypad Enter", down(key_enter, 0) + unflaggedRepeat(key_enter, 500),
                   {"Enter@0", "claimed Enter@500"}},
        TimingCase{"Return struck again a moment after its release counts",
                   stroke(key_return, 0) + down(key_return, 41), {"Return@0", "Return@41"}},
        TimingCase{"a key pressed as another is let go counts",
                   down(key_a, 0) + up(key_a, 200) + down(key_b, 200), {"A@0", "B@200"}},
        TimingCase{"keys without a time are never taken for repeats",
                   start_afresh + up(key_a, 0) + down(key_a, 0) + up(key_a, 0) + down(key_a, 0),
                   {"A@0", "A@0"}},
        TimingCase{"after a fresh start a key already down repeats into nothing",
                   down(key_a, 0) + start_afresh + flaggedRepeat(key_a, 500) + heldFor(key_a, 533, 20),
                   {"A@0"}},
        TimingCase{"until a key is pressed afresh, whose repeats then type",
                   down(key_a, 0) + start_afresh + heldFor(key_a, 500, 3) + up(key_a, 600) + down(key_b, 700)
                       + heldFor(key_b, 1200, 2),
                   {"A@0", "B@700", "B@1200", "B@1233"}},
        TimingCase{"the Return that hands over, held, asks for nothing",
                   down(key_return, 0) + start_afresh + heldFor(key_return, 500, 3),
                   {"Return@0", "claimed Return@500", "claimed Return@533", "claimed Return@566"}}));

INSTANTIATE_TEST_SUITE_P(
    MatchEnd, KeyTimingTest,
    ::testing::Values(
        TimingCase{"nothing counts for 500 ms after the finishing press",
                   finishing_return + up(key_return, 1060) + down(key_return, 1080) + down(key_a, 1499)
                       + down(key_b, 1500),
                   {"Return@1000", "B@1500"}},
        TimingCase{"a Return held across the end starts nothing, however long",
                   finishing_return + heldFor(key_return, 1500, 2) + flaggedRepeat(key_return, 3600),
                   {"Return@1000", "claimed Return@1500", "claimed Return@1533", "claimed Return@3600"}},
        TimingCase{"no repeat counts once the half second is over",
                   finishing_return + up(key_return, 1100) + down(key_a, 1300) + heldFor(key_a, 1800, 3),
                   {"Return@1000"}},
        TimingCase{"a letter held to start the next match types nothing into it",
                   finishing_return + up(key_return, 1100) + down(key_a, 2000) + start_afresh
                       + heldFor(key_a, 2500, 20),
                   {"Return@1000", "A@2000"}},
        TimingCase{"a modifier pressed alone counts when it is let go",
                   finishing_return + down(key_ctrl, 2000) + up(key_ctrl, 2100),
                   {"Return@1000", "Control@2100"}},
        TimingCase{"the Ctrl of Ctrl+Q counts for nothing",
                   finishing_return + down(key_ctrl, 2000) + down(key_q, 2060) + up(key_ctrl, 2200),
                   {"Return@1000", "Q@2060"}},
        TimingCase{"a modifier and a letter: the letter counts, once",
                   finishing_return + down(key_shift, 2000) + down(key_a, 2060) + up(key_a, 2100)
                       + up(key_shift, 2200),
                   {"Return@1000", "A@2060"}},
        TimingCase{"a modifier let go inside the half second counts for nothing",
                   finishing_return + down(key_shift, 1100) + up(key_shift, 1200) + down(key_b, 1600),
                   {"Return@1000", "B@1600"}},
        TimingCase{"time that runs backwards never locks the keyboard",
                   finishing_return + down(key_a, 400), {"Return@1000", "A@400"}}));

// While a screen reader listens, its own keys (the keypad, Insert) reach
// neither screen, whatever state the match is in; without one they are
// keys like any other.
constexpr int key_up = Qt::Key_Up;
constexpr int key_insert = Qt::Key_Insert;

INSTANTIATE_TEST_SUITE_P(
    ScreenReader, KeyTimingTest,
    ::testing::Values(
        TimingCase{"the keypad's Enter is the reader's Where Am I",
                   keypadStroke(key_enter) + keypadStroke(key_enter) + stroke(key_return, 0), {"Return@0"}, true},
        TimingCase{"so are its review keys and its modifier, also after the end",
                   finishing_return + keypadStroke(key_up) + keypadStroke(key_insert) + down(key_insert, 0)
                       + down(key_b, 1600),
                   {"Return@1000", "B@1600"}, true},
        TimingCase{"without a reader the keypad's Enter is Return",
                   keypadStroke(key_enter) + keypadStroke(key_up) + down(key_insert, 0),
                   {"Enter@0", "Up@0", "Ins@0"}}));

} // namespace
