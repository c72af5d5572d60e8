#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "controller.h"

class BancoPalavras;
class MatchView;

// What the fuzz targets share: how a check stops the run, how input bytes
// become entries, and how a match starts on a word list made of input.

// Ends the run with the target's name and `what` when `condition` fails, so
// that libFuzzer keeps the input.
void require(bool condition, const char* what);

// Five bytes as a five-letter entry: a byte a to z stays, any other is
// mapped onto the letters.
std::string entryOf(std::string_view five_bytes);

// Starts a match between "um" and "dois" on `list`, loaded from memory, in
// `match`, and returns its word bank; or returns nullptr when the bank
// refuses the list, which it must do with a message.
BancoPalavras* startMatch(std::string_view list, MatchView& view, std::optional<Quelvo>& match);
