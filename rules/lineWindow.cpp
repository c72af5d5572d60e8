#include "lineWindow.h"

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr unsigned char first_plain = '!'; // below it: white space, controls, line ends
constexpr unsigned char latin1_lead = 0xC3;
// Continuations, after 0xC3, of ß (U+00DF) up to ÿ (U+00FF): the lower-case
// Latin-1 letters, all of which fold to ASCII but the division sign.
constexpr unsigned char lower_latin1_first = 0x9F;
constexpr unsigned char lower_latin1_last = 0xBF;
constexpr unsigned char division_sign = 0xB7;
constexpr unsigned char sharp_s = 0x9F;
constexpr unsigned char ae = 0xA6;
constexpr unsigned char thorn = 0xBE;

std::uint32_t bit(bool set, std::size_t i)
{
    return set ? std::uint32_t{1} << i : 0;
}

// Bits set, without the processor's popcnt, which x86-64 need not have: a
// call to the library's took 11 of 27 million instructions.
std::size_t bitsSet(std::uint32_t x)
{
    x -= (x >> 1) & 0x55555555u;
    x = (x & 0x33333333u) + ((x >> 2) & 0x33333333u);
    x = (x + (x >> 4)) & 0x0F0F0F0Fu;
    return (x * 0x01010101u) >> 24;
}

// Every byte from 0x80 on must be a lead 0xC3 inside the line or the
// continuation that follows it, of a lower-case letter; then the line is
// valid UTF-8, and lower-casing and trimming leave it as it is.
bool fromMasks(const LineWindow::Masks& masks, WordForms::Latin1Line& plain)
{
    if (masks.line_ends == 0)
        return false;
    const auto length = static_cast<std::size_t>(std::countr_zero(masks.line_ends));
    const std::uint32_t line = (std::uint32_t{1} << length) - 1;
    const std::uint32_t high = masks.high & line;
    if ((masks.odd & line) != high)
        return false;
    const std::uint32_t leads = masks.latin1_lead & line;
    const std::uint32_t continuations = leads << 1;
    if ((leads | continuations) != high || (continuations & ~(masks.lower_latin1 & line)) != 0)
        return false;
    const std::size_t characters = length - bitsSet(leads);
    plain = {length, 0, length, characters, characters + bitsSet(masks.two_letter & continuations)};
    return true;
}

#if defined(__SSE2__)
__m128i repeated(unsigned char byte)
{
    return _mm_set1_epi8(static_cast<char>(byte));
}

std::uint32_t maskOf(__m128i bytes)
{
    return static_cast<std::uint32_t>(_mm_movemask_epi8(bytes));
}

// Signed comparisons: the bytes from 0x80 on are negative, below any ASCII.
std::uint32_t lineEndsOf(__m128i v)
{
    return maskOf(_mm_or_si128(_mm_cmpeq_epi8(v, repeated('\n')), _mm_cmpeq_epi8(v, repeated('\r'))));
}

std::uint32_t oddOf(__m128i v)
{
    // 'A' to 'Z' moved to the bottom of the signed bytes.
    const __m128i upper = _mm_cmplt_epi8(_mm_add_epi8(v, repeated(0x80 - 'A')), repeated(0x80 + 26));
    return maskOf(_mm_or_si128(_mm_cmplt_epi8(v, repeated(first_plain)), upper));
}

std::uint32_t leadsOf(__m128i v)
{
    return maskOf(_mm_cmpeq_epi8(v, repeated(latin1_lead)));
}

std::uint32_t lowerLatin1Of(__m128i v)
{
    const __m128i in_range = _mm_and_si128(_mm_cmpgt_epi8(v, repeated(lower_latin1_first - 1)),
                                           _mm_cmplt_epi8(v, repeated(lower_latin1_last + 1)));
    return maskOf(_mm_andnot_si128(_mm_cmpeq_epi8(v, repeated(division_sign)), in_range));
}

std::uint32_t twoLetterOf(__m128i v)
{
    return maskOf(_mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, repeated(sharp_s)), _mm_cmpeq_epi8(v, repeated(ae))),
                               _mm_cmpeq_epi8(v, repeated(thorn))));
}

// Adds the masks beyond ASCII of the half at bit `shift`.
void addLatin1Masks(__m128i v, unsigned shift, LineWindow::Masks& masks)
{
    masks.high |= maskOf(v) << shift;
    masks.latin1_lead |= leadsOf(v) << shift;
    masks.lower_latin1 |= lowerLatin1Of(v) << shift;
    masks.two_letter |= twoLetterOf(v) << shift;
}

__m128i loadHalf(const char* text)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(text));
}
#endif

} // namespace

LineWindow::Masks LineWindow::sortPortably(const char* text)
{
    Masks masks{};
    for (std::size_t i = 0; i < bytes; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        masks.line_ends |= bit(byte == '\n' || byte == '\r', i);
        masks.odd |= bit(byte < first_plain || (byte >= 'A' && byte <= 'Z') || byte >= 0x80, i);
        masks.high |= bit(byte >= 0x80, i);
        masks.latin1_lead |= bit(byte == latin1_lead, i);
        masks.lower_latin1 |= bit(byte >= lower_latin1_first && byte <= lower_latin1_last && byte != division_sign, i);
        masks.two_letter |= bit(byte == sharp_s || byte == ae || byte == thorn, i);
    }
    return masks;
}

LineWindow::Masks LineWindow::sort(const char* text)
{
#if defined(__SSE2__)
    Masks masks{};
    for (unsigned half = 0; half < 2; ++half) {
        const __m128i v = loadHalf(text + half * 16);
        masks.line_ends |= lineEndsOf(v) << (half * 16);
        masks.odd |= oddOf(v) << (half * 16);
        addLatin1Masks(v, half * 16, masks);
    }
    return masks;
#else
    return sortPortably(text);
#endif
}

bool LineWindow::plainLine(const Masks& masks, WordForms::Latin1Line& line)
{
    return fromMasks(masks, line);
}

// Most lines of Portuguese words are shorter than 16 bytes, and three in
// four are plain ASCII: the first half alone tells them, and the Latin-1
// masks are made only for the rest, of the halves that the line spans.
bool LineWindow::plainLine(const char* text, WordForms::Latin1Line& plain)
{
#if defined(__SSE2__)
    const __m128i first = loadHalf(text);
    Masks masks{};
    masks.line_ends = lineEndsOf(first);
    masks.odd = oddOf(first);
    __m128i second = first;
    if (masks.line_ends == 0) {
        second = loadHalf(text + bytes / 2);
        masks.line_ends = lineEndsOf(second) << 16;
        if (masks.line_ends == 0)
            return false;
        masks.odd |= oddOf(second) << 16;
    }
    const auto length = static_cast<std::size_t>(std::countr_zero(masks.line_ends));
    if ((masks.odd & ((std::uint32_t{1} << length) - 1)) == 0) {
        plain = {length, 0, length, length, length};
        return true;
    }
    addLatin1Masks(first, 0, masks);
    if (length > bytes / 2)
        addLatin1Masks(second, 16, masks);
    return fromMasks(masks, plain);
#else
    return fromMasks(sortPortably(text), plain);
#endif
}
