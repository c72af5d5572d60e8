#pragma once

#include "keyPresses.h"
#include "keyboard.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

class Game;
class InterfaceJogador;
class MainMenu;
class QLabel;
class QLineEdit;
class QWidget;

void PrintTo(const QString& text, std::ostream* out);

// The hidden word of every match on the standard fixture: its word list
// holds no other five-character word.
inline const QString hidden_word = QStringLiteral("nação");

// Typed entries that the fixture's list accepts, each written there with a
// combining accent, so that their list form is six characters long and is
// never drawn. Against the hidden word: canoa scores 30, tupis nothing,
// busto 10 (its list form holds ü, which has no tile of its own).
inline const QString guess_30 = QStringLiteral("canoa");
inline const QString guess_0 = QStringLiteral("tupis");
inline const QString guess_10 = QStringLiteral("busto");
inline const QString guess_found = QStringLiteral("nacao");

inline const QColor text_colour{"#FAFAFF"};
inline const QColor current_colour{"#D3AD69"};
inline const QColor winner_colour{"#3AA394"};

// The resource directory of the standard fixture, made once for the run.
QString standardResourceDir();

// Types any text into a widget, one key press per character.
void typeInto(QWidget* widget, const QString& text);

// Where a widget's centre lies in its window, as an overlay is placed.
QPoint centreOf(const QWidget* widget);


// Steps that run one after another on the event loop, for tests of the
// screens' timers. Each step, before it acts, starts a precise timer for the
// next one, `after_ms` later. Qt fires due timers in the order of their
// deadlines, so however late a busy machine runs a step, a timer that the
// step starts (1500 ms for a notice) cannot fire before a next step due
// sooner, and one started two steps earlier fires first when the two gaps
// add up to more than its time. The first step runs at once; returns once
// the last has run.
struct Step {
    int after_ms;
    std::function<void()> action;
};
void runTimeline(const std::vector<Step>& steps);

// A window built in a resource directory, shown and active, with helpers to
// drive it through real events and to read what it shows.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void openWindowIn(const QString& resource_dir);
    MainMenu& menu() const;
    Game& game() const;
    QLineEdit* nameField(int player) const;
    QWidget* menuChild(const char* name) const;
    QLabel* gameLabel(const QString& name) const;
    QLabel* notice(int code) const;
    QLabel* tile(int row, int column) const;

    // Clicks into each field and types its name.
    void typeNames(const QString& name1, const QString& name2);
    // Types the names into the fields and presses Return in the second.
    void handOver(const QString& name1 = QStringLiteral("ana"),
                  const QString& name2 = QStringLiteral("bruno"));
    // Sends each key, press and release, to the widget that holds the
    // keyboard focus, through the suites' Keyboard: a press a second,
    // unless a test gives its own gap since the previous press.
    void press(const std::vector<Key>& keys) const;
    void press(const Key& key) const;
    // `held`, like the key's own auto_repeat, when a key held down sends it
    // again.
    void pressAfter(int gap_ms, const Key& key, bool held = false) const;
    // A held key's repeat as the X server's repeats reach Qt under a window
    // manager on a busy machine: a release and a press at one time, neither
    // flagged as a repeat. The key stays down.
    void repeatUnflagged(int gap_ms, const Key& key) const;
    // Only the press, as the window system sends it for a key that stays
    // down while others are pressed: Ctrl before the Q of Ctrl+Q.
    void holdDown(int gap_ms, const Key& key) const;

    // A row as codes: "." empty, "-" selected row, "^" cursor, "a" typed,
    // "A+" right, "A~" elsewhere, "A-" absent; read from the images shown.
    QString rowCodes(int row) const;
    // 0 or 1 from the highlight colours; -1 when neither is highlighted.
    int highlightedPlayer() const;
    QColor colourOf(const QString& label_name) const;
    std::vector<int> visibleNotices() const;

    std::unique_ptr<InterfaceJogador> window;

private:
    QWidget* keyTarget() const;

    mutable Keyboard keyboard; // its clock moves with every press
};
