/*
 * Turns text into bit masks and reads from them a line's length in bytes, in characters and once
 * folded. With SSE2, the plainLine that takes text sorts only what the line needs and answers
 * unaccented lines itself; the rest go through fromMasks, as masks passed in do. The portable
 * sorters test each byte with isOdd, isLowerLatin1 and isTwoLetter, and the SSE2 helpers ask the
 * same of sixteen at once, so a change to one set needs the same change in the other.
 */
#include "lineWindow.h"

#include <bit>

namespace {

constexpr unsigned char first_plain = LineWindow::first_plain;
constexpr unsigned char latin1_lead = LineWindow::latin1_lead;
constexpr unsigned char lower_latin1_first = LineWindow::lower_latin1_first;
constexpr unsigned char lower_latin1_last = LineWindow::lower_latin1_last;
constexpr unsigned char division_sign = LineWindow::division_sign;
constexpr unsigned char sharp_s = LineWindow::sharp_s;
constexpr unsigned char ae = LineWindow::ae;
constexpr unsigned char thorn = LineWindow::thorn;

template <typename Mask>
Mask bit(bool set, std::size_t i)
{
    // The one is made a Mask before the shift, since i reaches 63 for a block, too far for an int.
    return set ? Mask{1} << i : 0;
}

bool isOdd(unsigned char byte)
{
    return byte < first_plain || (byte >= 'A' && byte <= 'Z') || byte >= 0x80;
}

bool isLowerLatin1(unsigned char byte)
{
    return byte >= lower_latin1_first && byte <= lower_latin1_last && byte != division_sign;
}

bool isTwoLetter(unsigned char byte)
{
    return byte == sharp_s || byte == ae || byte == thorn;
}

// Adds up neighbouring counts in pairs, then fours, then bytes; the multiplication gathers the
// four byte counts in the top byte. 0xF0 becomes 0xA0, 0x40, 0x04 and so 4.
std::uint32_t bitsSet(std::uint32_t x)
{
    x -= (x >> 1) & 0x55555555u;
    x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0Fu;
    return (x * 0x01010101u) >> 24;
}

// As blockLine, in a window.
LineWindow::Plain fromMasks(const LineWindow::Masks& masks)
{
    // Without a line end the length would come out as 32, and shifting a 32-bit one that far is
    // undefined.
    if (masks.line_ends == 0)
        return {};
    const auto length = static_cast<std::uint32_t>(std::countr_zero(masks.line_ends));
    const std::uint32_t line = (std::uint32_t{1} << length) - 1;
    const std::uint32_t high = masks.high & line;
    // Every high byte is odd too, so any difference is an ASCII byte such as a capital or a space.
    if ((masks.odd & line) != high)
        return {};
    const std::uint32_t leads = masks.latin1_lead & line;
    // For é and a line end, leads is 01 and continuations 10, together the high bits 11. A lead
    // just before the line end puts its continuation outside the line, and the comparison fails.
    const std::uint32_t continuations = leads << 1;
    if ((leads | continuations) != high || (continuations & ~(masks.lower_latin1 & line)) != 0)
        return {};
    // Each lead marks a letter of two bytes: "maçã" has 6 bytes and 2 leads, so 4 characters. ß
    // alone has 1 character but 2 folded bytes.
    const std::uint32_t characters = length - bitsSet(leads);
    return {static_cast<std::uint8_t>(length), static_cast<std::uint8_t>(characters),
            static_cast<std::uint8_t>(characters + bitsSet(masks.two_letter & continuations)), true};
}

#if defined(__SSE2__)
__m128i splat(unsigned char byte)
{
    return _mm_set1_epi8(static_cast<char>(byte));
}

std::uint32_t mask32(__m128i bytes)
{
    return static_cast<std::uint32_t>(_mm_movemask_epi8(bytes));
}

std::uint32_t lineEndsOf(__m128i v)
{
    return mask32(_mm_or_si128(_mm_cmpeq_epi8(v, splat('\n')), _mm_cmpeq_epi8(v, splat('\r'))));
}

// As a block's odd bytes, for a window.
std::uint32_t oddMask32(__m128i v)
{
    // 'A' moves to 0x80 and 'Z' to 0x99, below the bound 0x9A as signed bytes, while '@' lands on
    // 0x7F and '[' on 0x9A, both outside.
    const __m128i upper = _mm_cmplt_epi8(_mm_add_epi8(v, splat(0x80 - 'A')), splat(0x80 + 26));
    return mask32(_mm_or_si128(_mm_cmplt_epi8(v, splat(first_plain)), upper));
}

std::uint32_t lowerLatin1Of(__m128i v)
{
    const __m128i in_range = _mm_and_si128(_mm_cmpgt_epi8(v, splat(lower_latin1_first - 1)),
                                           _mm_cmplt_epi8(v, splat(lower_latin1_last + 1)));
    return mask32(_mm_andnot_si128(_mm_cmpeq_epi8(v, splat(division_sign)), in_range));
}

std::uint32_t twoLetterOf(__m128i v)
{
    return mask32(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, splat(sharp_s)), _mm_cmpeq_epi8(v, splat(ae))),
                               _mm_cmpeq_epi8(v, splat(thorn))));
}

// Adds the masks beyond ASCII of the half at bit `shift`.
void addLatin1Masks(__m128i v, unsigned shift, LineWindow::Masks& masks)
{
    masks.high |= mask32(v) << shift;
    masks.latin1_lead |= mask32(_mm_cmpeq_epi8(v, splat(latin1_lead))) << shift;
    masks.lower_latin1 |= lowerLatin1Of(v) << shift;
    masks.two_letter |= twoLetterOf(v) << shift;
}

__m128i loadHalf(const char* text)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
}
#endif

} // namespace

LineWindow::Block LineWindow::sortBlockPortably(const char* text)
{
    Block block{};
    for (std::size_t i = 0; i < block_bytes; ++i) {
        // Where char is signed, bytes from 0x80 on would be negative and fail the comparisons
        // below.
        const auto byte = static_cast<unsigned char>(text[i]);
        block.line_feeds |= bit<std::uint64_t>(byte == '\n', i);
        block.carriage_returns |= bit<std::uint64_t>(byte == '\r', i);
        block.odd |= bit<std::uint64_t>(isOdd(byte), i);
        block.high |= bit<std::uint64_t>(byte >= 0x80, i);
        block.latin1_lead |= bit<std::uint64_t>(byte == latin1_lead, i);
        block.lower_latin1 |= bit<std::uint64_t>(isLowerLatin1(byte), i);
        block.two_letter |= bit<std::uint64_t>(isTwoLetter(byte), i);
    }
    return block;
}

LineWindow::Masks LineWindow::sortPortably(const char* text)
{
    Masks masks{};
    for (std::size_t i = 0; i < bytes; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        masks.line_ends |= bit<std::uint32_t>(byte == '\n' || byte == '\r', i);
        masks.odd |= bit<std::uint32_t>(isOdd(byte), i);
        masks.high |= bit<std::uint32_t>(byte >= 0x80, i);
        masks.latin1_lead |= bit<std::uint32_t>(byte == latin1_lead, i);
        masks.lower_latin1 |= bit<std::uint32_t>(isLowerLatin1(byte), i);
        masks.two_letter |= bit<std::uint32_t>(isTwoLetter(byte), i);
    }
    return masks;
}

LineWindow::Masks LineWindow::sort(const char* text)
{
#if defined(__SSE2__)
    Masks masks{};
    for (unsigned at = 0; at < bytes; at += bytes / 2) {
        const __m128i v = loadHalf(text + at);
        masks.line_ends |= lineEndsOf(v) << at;
        masks.odd |= oddMask32(v) << at;
        addLatin1Masks(v, at, masks);
    }
    return masks;
#else
    return sortPortably(text);
#endif
}

LineWindow::Plain LineWindow::plainLine(const Masks& masks)
{
    return fromMasks(masks);
}

// Most lines of Portuguese words are shorter than 16 bytes: their first half
// alone tells them, and the Latin-1 masks are made only for the halves that
// the line reaches.
LineWindow::Plain LineWindow::plainLine(const char* text)
{
#if defined(__SSE2__)
    const __m128i first = loadHalf(text);
    Masks masks{};
    masks.line_ends = lineEndsOf(first);
    masks.odd = oddMask32(first);
    // Only a starting value: second is read further down only when length is over 16, and then it
    // has been loaded.
    __m128i second = first;
    if (masks.line_ends == 0) {
        second = loadHalf(text + bytes / 2);
        masks.line_ends = lineEndsOf(second) << 16;
        if (masks.line_ends == 0)
            return {};
        masks.odd |= oddMask32(second) << 16;
    }
    const auto length = static_cast<std::size_t>(std::countr_zero(masks.line_ends));
    // The line end is itself odd, so the bits from it on are cut off first. An empty line passes
    // with three zeros.
    if ((masks.odd & ((std::uint32_t{1} << length) - 1)) == 0) {
        const auto line_bytes = static_cast<std::uint8_t>(length);
        return {line_bytes, line_bytes, line_bytes, true};
    }
    addLatin1Masks(first, 0, masks);
    // At length 16 the line end is the second half's first byte, so that half adds nothing to the
    // line.
    if (length > bytes / 2)
        addLatin1Masks(second, bytes / 2, masks);
    return fromMasks(masks);
#else
    return fromMasks(sortPortably(text));
#endif
}
