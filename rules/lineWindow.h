#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Word-list text sorted into the kinds of byte that decide whether a line
// needs any work, bit i of each mask standing for byte i: a block of 64
// bytes, in which the word bank finds its line ends and tells the lines of
// plain ASCII, and the first 32 bytes of any other line, which tell a line
// of lower-case ASCII and Latin-1 letters. Such lines are read from the
// masks alone, with no branch per byte and nothing written; any other is
// left to the bytewise pass (WordForms::lowerLatin1Line). Sorted with SSE2
// where the processor has it (every x86-64), byte by byte elsewhere, the two
// giving the same masks.
class LineWindow {
public:
    static constexpr std::size_t bytes = 32;
    static constexpr std::size_t block_bytes = 64;
    // The bytes that the masks look for. Below '!': white space, controls
    // and line ends. 0xC3 leads U+00C0..U+00FF; after it, the continuations
    // from ß (U+00DF) up to ÿ (U+00FF) are the lower-case Latin-1 letters, all
    // of which fold to ASCII but the division sign, and ß, æ and þ fold to two
    // letters.
    static constexpr unsigned char first_plain = '!';
    static constexpr unsigned char latin1_lead = 0xC3;
    static constexpr unsigned char lower_latin1_first = 0x9F;
    static constexpr unsigned char lower_latin1_last = 0xBF;
    static constexpr unsigned char division_sign = 0xB7;
    static constexpr unsigned char sharp_s = 0x9F;
    static constexpr unsigned char ae = 0xA6;
    static constexpr unsigned char thorn = 0xBE;

    // Of a block. `odd`: the bytes that no line of plain ASCII holds, below
    // '!', 'A' to 'Z', and 0x80 on.
    struct Block {
        std::uint64_t line_feeds;
        std::uint64_t carriage_returns;
        std::uint64_t odd;
        std::uint64_t high;         // 0x80 on
        std::uint64_t latin1_lead;  // 0xC3, which starts U+00C0..U+00FF
        std::uint64_t lower_latin1; // continuations of the lower-case letters U+00DF..U+00FF but ÷
        std::uint64_t two_letter;   // continuations of ß, æ and þ, which fold to two letters
        bool operator==(const Block&) const = default;
    };

    // Of a window.
    struct Masks {
        std::uint32_t line_ends; // LF and CR
        std::uint32_t odd;       // the rest as a block's
        std::uint32_t high;
        std::uint32_t latin1_lead;
        std::uint32_t lower_latin1;
        std::uint32_t two_letter;
        bool operator==(const Masks&) const = default;
    };

    // A line that the window takes: it starts its list form, is all of it
    // and is followed by its line end. Small enough to come back in a
    // register: the bytewise pass's result in an optional, copied on its
    // way back, stalled on the stores that made it (the load in a fresh
    // process 1.34 against 1.23 times the plain C floor's time).
    struct Plain {
        std::uint8_t bytes;
        std::uint8_t characters;
        std::uint8_t folded_bytes;
        bool taken;
        bool operator==(const Plain&) const = default;
    };

    // `text` must have `block_bytes` bytes that may be read. Inline: the
    // word bank's loop over the blocks keeps the masks in registers.
    static Block sortBlock(const char* text);
    static Block sortBlockPortably(const char* text);
    // The line of a block from byte `start` up to the line end at `end`,
    // as lowerLatin1Line would see it, or not taken when it holds anything
    // but lower-case ASCII and Latin-1 letters. Inline, as sortBlock.
    static Plain blockLine(const Block& block, std::size_t start, std::size_t end);

    // `text` must have `bytes` bytes that may be read.
    static Masks sort(const char* text);
    static Masks sortPortably(const char* text);

    // The line at `text`, which must have `bytes` bytes that may be read, as
    // lowerLatin1Line would see it, or not taken when the window cannot tell:
    // the line is longer, or holds anything else. Sorts the second half of
    // the window and the Latin-1 masks only when needed.
    static Plain plainLine(const char* text);
    // The same, from the masks.
    static Plain plainLine(const Masks& masks);

private:
    // Bits set, without the processor's popcnt, which x86-64 need not
    // have: a call to the library's took 11 of 27 million instructions.
    static std::uint64_t bitsSet(std::uint64_t x)
    {
        x -= (x >> 1) & 0x5555555555555555u;
        x = (x & 0x3333333333333333u) + ((x >> 2) & 0x3333333333333333u);
        x = (x + (x >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
        return (x * 0x0101010101010101u) >> 56;
    }
#if defined(__SSE2__)
    static std::uint64_t maskOf(__m128i bytes) { return static_cast<std::uint32_t>(_mm_movemask_epi8(bytes)); }
    static __m128i repeated(unsigned char byte) { return _mm_set1_epi8(static_cast<char>(byte)); }
    // Signed comparisons: the bytes from 0x80 on are negative, below any
    // ASCII; 'A' to 'Z' are moved to the bottom of them.
    static __m128i oddOf(__m128i v)
    {
        const __m128i upper = _mm_cmplt_epi8(_mm_add_epi8(v, repeated(0x80 - 'A')), repeated(0x80 + 26));
        return _mm_or_si128(_mm_cmplt_epi8(v, repeated(first_plain)), upper);
    }
    static __m128i lowerLatin1Of(__m128i v)
    {
        const __m128i in_range = _mm_and_si128(_mm_cmpgt_epi8(v, repeated(lower_latin1_first - 1)),
                                               _mm_cmplt_epi8(v, repeated(lower_latin1_last + 1)));
        return _mm_andnot_si128(_mm_cmpeq_epi8(v, repeated(division_sign)), in_range);
    }
    static __m128i twoLetterOf(__m128i v)
    {
        return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, repeated(sharp_s)), _mm_cmpeq_epi8(v, repeated(ae))),
                            _mm_cmpeq_epi8(v, repeated(thorn)));
    }
#endif
};

// Sixteen bytes at a time, written out four times: as a loop, its shifts
// by a count in a register took 1.8 of 39.9 million instructions more.
inline LineWindow::Block LineWindow::sortBlock(const char* text)
{
#if defined(__SSE2__)
    Block block{};
    const auto sixteen = [&](unsigned at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
        block.line_feeds |= maskOf(_mm_cmpeq_epi8(v, repeated('\n'))) << at;
        block.carriage_returns |= maskOf(_mm_cmpeq_epi8(v, repeated('\r'))) << at;
        block.odd |= maskOf(oddOf(v)) << at;
        block.high |= maskOf(v) << at;
        block.latin1_lead |= maskOf(_mm_cmpeq_epi8(v, repeated(latin1_lead))) << at;
        block.lower_latin1 |= maskOf(lowerLatin1Of(v)) << at;
        block.two_letter |= maskOf(twoLetterOf(v)) << at;
    };
    sixteen(0);
    sixteen(16);
    sixteen(32);
    sixteen(48);
    return block;
#else
    return sortBlockPortably(text);
#endif
}

// Every byte from 0x80 on must be a lead 0xC3 inside the line or the
// continuation that follows it, of a lower-case letter; then the line is
// valid UTF-8, and lower-casing and trimming leave it as it is.
inline LineWindow::Plain LineWindow::blockLine(const Block& block, std::size_t start, std::size_t end)
{
    const std::uint64_t line = ((std::uint64_t{1} << end) - 1) & ~std::uint64_t{0} << start;
    const std::uint64_t high = block.high & line;
    if ((block.odd & line) != high)
        return {};
    const std::uint64_t leads = block.latin1_lead & line;
    const std::uint64_t continuations = leads << 1;
    if ((leads | continuations) != high || (continuations & ~(block.lower_latin1 & line)) != 0)
        return {};
    const auto characters = static_cast<std::uint8_t>(end - start - bitsSet(leads));
    return {static_cast<std::uint8_t>(end - start), characters,
            static_cast<std::uint8_t>(characters + bitsSet(block.two_letter & continuations)), true};
}
