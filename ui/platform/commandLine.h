#pragma once

#include <optional>

// The game's command line: --help and --version, answered without a
// display, and nothing else; Qt's own options (-reverse, -style,
// -platform, ...) are refused with the rest, so Qt only ever sees the
// program's name. Returns the exit status once the command line has been
// answered or refused, or nothing when the game is to be played.
std::optional<int> answerCommandLine(int argc, char* argv[]);
