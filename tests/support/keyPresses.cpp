/*
 * Turns a word into the key presses that type it, one for each letter, with Return last when it is
 * a whole entry.
 */
#include "keyPresses.h"

std::vector<Key> letters(const QString& word)
{
    std::vector<Key> keys;
    for (QChar letter : word)
        keys.push_back({Qt::Key_A + (letter.toLower().unicode() - 'a'), QString(letter)});
    return keys;
}

std::vector<Key> operator+(std::vector<Key> first, const std::vector<Key>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

std::vector<Key> entry(const QString& word)
{
    return letters(word) + std::vector<Key>{return_key};
}
