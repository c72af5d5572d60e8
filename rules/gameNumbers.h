#pragma once

// The numbers of the game, each named once: the rules count with them, the
// screens lay the board out and keep the pace of play by them, and the art
// contract derives the board's images from them. Plain C++, header-only.
namespace game {

// A hidden word and every guess have this many letters; a match has this
// many guesses, one row of the board each.
inline constexpr int word_length = 5;
inline constexpr int rows = 6;

// How long a notice stays up, in milliseconds.
inline constexpr int notice_duration_ms = 1500;
// How long key presses are held back after the end of a match, so that a
// Return struck twice on the winning guess cannot skip it, in milliseconds.
inline constexpr int end_guard_ms = 500;

} // namespace game

// What one letter of a guess earns.
constexpr int hit_absent = 0;
constexpr int hit_elsewhere = 5;
constexpr int hit_right = 10;
