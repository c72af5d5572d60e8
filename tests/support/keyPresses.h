#pragma once

#include <QString>
#include <Qt>

#include <vector>

// One key press as the window system delivers it: the key, the text it
// types, the modifiers held, and whether a key held down sent it again.
struct Key {
    int key;
    QString text;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    bool auto_repeat = false;
};

// Inline, so that they are ready before the tables of the test files that
// include this header and are built from them at start-up.
inline const Key backspace{Qt::Key_Backspace, QStringLiteral("\x08")};
inline const Key return_key{Qt::Key_Return, QStringLiteral("\r")};
inline const Key shift{Qt::Key_Shift, QString(), Qt::ShiftModifier};

// The presses that type a word of letters a to z, each with its own case
// as text and no modifier.
std::vector<Key> letters(const QString& word);
std::vector<Key> operator+(std::vector<Key> first, const std::vector<Key>& second);
// One accepted or refused entry: its letters, then Return.
std::vector<Key> entry(const QString& word);
