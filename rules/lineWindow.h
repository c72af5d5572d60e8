#pragma once

#include <cstddef>
#include <cstdint>

#include "wordForms.h"

// The first 32 bytes of a word-list line, sorted into the kinds of byte that
// decide whether the line needs any work: bit i of each mask stands for byte
// i. A line that ends inside the window and holds only lower-case ASCII
// without white space and lower-case Latin-1 letters is read from the masks
// alone, with no branch per byte and nothing written; any other line is left
// to WordForms::lowerLatin1Line. Sorted with SSE2 where the processor has it
// (every x86-64), byte by byte elsewhere, the two giving the same masks.
class LineWindow {
public:
    static constexpr std::size_t bytes = 32;

    struct Masks {
        std::uint32_t line_ends;  // LF and CR
        std::uint32_t odd;        // below '!', 'A' to 'Z', and 0x80 on: never plain alone
        std::uint32_t high;       // 0x80 on
        std::uint32_t latin1_lead; // 0xC3, which starts U+00C0..U+00FF
        std::uint32_t lower_latin1; // continuations of the lower-case letters U+00DF..U+00FF but ÷
        std::uint32_t two_letter;  // continuations of ß, æ and þ, which fold to two letters
        bool operator==(const Masks&) const = default;
    };

    // `text` must have `bytes` bytes that may be read.
    static Masks sort(const char* text);
    static Masks sortPortably(const char* text);

    // Sets `line` to the forms of the line at `text`, which must have
    // `bytes` bytes that may be read, as lowerLatin1Line would give them, or
    // returns false when the window cannot tell: the line is longer, or holds
    // anything else. Sorts the second half of the window and the Latin-1
    // masks only when needed. Written into the caller's result rather than
    // returned: an optional copied on its way back stalled on the stores
    // that made it, 1.3 times the time of the whole load.
    static bool plainLine(const char* text, WordForms::Latin1Line& line);
    // The same, from the masks.
    static bool plainLine(const Masks& masks, WordForms::Latin1Line& line);
};
