#include "wordForms.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <stdexcept>

#include <unicode/locid.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace {

// Every Latin-1 character from U+00C0 to U+00FF is this lead byte followed by
// a continuation byte.
constexpr unsigned char latin1_lead = 0xC3;
// Continuation bytes of the upper-case letters U+00C0..U+00DE; U+00D7 (the
// multiplication sign) sits among them and has no case.
constexpr unsigned char latin1_upper_first = 0x80;
constexpr unsigned char latin1_upper_last = 0x9E;
constexpr unsigned char latin1_times_sign = 0x97;
constexpr unsigned char latin1_case_offset = 0x20;

// What the transliterator makes of each lower-case Latin-1 letter, indexed by
// the continuation byte minus 0x9F (U+00DF ß up to U+00FF ÿ). nullptr marks
// the division sign, which is left to ICU. A test checks every entry.
constexpr unsigned char latin1_fold_first = 0x9F;
constexpr unsigned char latin1_fold_last = 0xBF;
constexpr const char* latin1_fold[] = {
    "ss",                                  // ß
    "a", "a", "a", "a", "a", "a", "ae",    // à á â ã ä å æ
    "c", "e", "e", "e", "e",               // ç è é ê ë
    "i", "i", "i", "i",                    // ì í î ï
    "d", "n", "o", "o", "o", "o", "o",     // ð ñ ò ó ô õ ö
    nullptr,                               // ÷
    "o", "u", "u", "u", "u", "y", "th", "y" // ø ù ú û ü ý þ ÿ
};

bool isAscii(unsigned char byte)
{
    return byte < 0x80;
}

// ICU's white space among the ASCII characters, looked up once: trimming
// asks for it at both ends of every line.
const std::array<bool, 0x80> ascii_white_space = [] {
    std::array<bool, 0x80> table{};
    for (UChar32 c = 0; c < 0x80; ++c)
        table[static_cast<std::size_t>(c)] = u_isUWhiteSpace(c) != 0;
    return table;
}();

// White space that trimming removes on the shortcut: characters from U+00C0
// to U+00FF are never white space, so only ASCII bytes need asking. Line
// ends are white space too, but they end the line instead.
bool isTrimmable(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return isAscii(byte) && ascii_white_space[byte] && byte != '\n' && byte != '\r';
}

constexpr std::uint64_t high_bits = 0x8080808080808080;
constexpr std::uint64_t byte_ones = 0x0101010101010101;

// Eight ASCII bytes lower-cased at once: the high bit of each byte, after the
// two additions, tells whether it is at least 'A' and whether it is above 'Z';
// no addition carries into the next byte since every byte is below 0x80.
std::uint64_t lowerAscii8(std::uint64_t bytes)
{
    const std::uint64_t from_a = bytes + byte_ones * (0x80 - 'A');
    const std::uint64_t above_z = bytes + byte_ones * (0x7F - 'Z');
    const std::uint64_t upper = from_a & ~above_z & high_bits;
    return bytes | (upper >> 2); // 0x80 >> 2 is the case bit 0x20
}

// The high bit of every byte of `bytes` that is zero, with no false alarms
// (unlike the shorter test that only tells whether there is one).
std::uint64_t zeroBytes(std::uint64_t bytes)
{
    constexpr std::uint64_t low_bits = ~high_bits;
    return ~(((bytes & low_bits) + low_bits) | bytes | low_bits);
}

// The high bit of every line-end byte.
std::uint64_t lineEnds8(std::uint64_t bytes)
{
    return zeroBytes(bytes ^ (byte_ones * '\n')) | zeroBytes(bytes ^ (byte_ones * '\r'));
}

// Eight ASCII bytes with no line end among them.
bool isPlainAscii8(std::uint64_t bytes)
{
    return (bytes & high_bits) == 0 && lineEnds8(bytes) == 0;
}

unsigned char lowerAscii(unsigned char byte)
{
    return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte + ('a' - 'A')) : byte;
}

// The continuation byte of the lower-case form of a character U+00C0..U+00FF.
unsigned char lowerLatin1(unsigned char continuation)
{
    const bool upper = continuation >= latin1_upper_first && continuation <= latin1_upper_last
        && continuation != latin1_times_sign;
    return upper ? static_cast<unsigned char>(continuation + latin1_case_offset) : continuation;
}

// The transliteration of a lower-case character U+00DF..U+00FF, given its
// continuation byte, or nullptr when the shortcut does not know it.
const char* foldLatin1(unsigned char continuation)
{
    if (continuation < latin1_fold_first || continuation > latin1_fold_last)
        return nullptr;
    return latin1_fold[continuation - latin1_fold_first];
}

// The folded form of text made of ASCII and lower-case Latin-1 letters.
// Returns false, having appended nothing, for any other text.
bool appendFoldedLatin1(std::string_view text, std::string& out)
{
    const std::size_t start = out.size();
    out.resize(start + text.size()); // folding never lengthens such text
    std::size_t size = start;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (isAscii(byte)) {
            out[size++] = static_cast<char>(byte);
            continue;
        }
        const char* fold = byte == latin1_lead && i + 1 < text.size()
            ? foldLatin1(static_cast<unsigned char>(text[i + 1]))
            : nullptr;
        if (fold == nullptr) {
            out.resize(start);
            return false;
        }
        out[size++] = fold[0];
        if (fold[1] != '\0')
            out[size++] = fold[1];
        ++i;
    }
    out.resize(size);
    return true;
}

icu::UnicodeString toUnicode(std::string_view utf8)
{
    return icu::UnicodeString::fromUTF8(
        icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

const icu::Transliterator& toAscii()
{
    // Compiling the rules costs milliseconds, so it happens once, and only
    // when some word needs it.
    static const std::unique_ptr<icu::Transliterator> transliterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> created(icu::Transliterator::createInstance(
            icu::UnicodeString::fromUTF8(WordForms::transliterator_id), UTRANS_FORWARD, status));
        if (U_FAILURE(status) || !created)
            throw std::runtime_error(std::string("The text library (ICU) cannot fold accents: ")
                                     + u_errorName(status)
                                     + ". Reinstall the ICU data package (libicu72).");
        return created;
    }();
    return *transliterator;
}

} // namespace

namespace {

// Most lines are a short word of plain ASCII letters: such a line is taken
// sixteen bytes at a time, without a branch per byte. Nothing when the line
// is not one, or the text or the room too short to read or write sixteen bytes.
std::optional<WordForms::Written> writeShortAsciiLine(std::string_view text, char* list_out,
                                                      char* folded_out, std::size_t room)
{
    constexpr std::size_t width = 2 * sizeof(std::uint64_t);
    if (text.size() < width || room < width)
        return std::nullopt;
    std::uint64_t first = 0;
    std::uint64_t second = 0;
    std::memcpy(&first, text.data(), sizeof first);
    std::memcpy(&second, text.data() + sizeof first, sizeof second);
    const std::uint64_t ends_first = lineEnds8(first);
    const std::uint64_t ends_second = lineEnds8(second);
    std::size_t length = 0;
    std::uint64_t high_before_end = 0;
    // x & (x - 1 with x the lowest end flag) keeps the bytes before the end.
    if (ends_first != 0) {
        const std::uint64_t end_bit = ends_first & (~ends_first + 1);
        length = static_cast<std::size_t>(std::countr_zero(ends_first)) / 8;
        high_before_end = first & (end_bit - 1) & high_bits;
    } else if (ends_second != 0) {
        const std::uint64_t end_bit = ends_second & (~ends_second + 1);
        length = sizeof first + static_cast<std::size_t>(std::countr_zero(ends_second)) / 8;
        high_before_end = (first & high_bits) | (second & (end_bit - 1) & high_bits);
    } else {
        return std::nullopt;
    }
    if (length == 0 || high_before_end != 0 || isTrimmable(text[0]) || isTrimmable(text[length - 1]))
        return std::nullopt;
    // Bytes past the end may be anything; a carry from them only runs on
    // towards later bytes, and what is written there is never used.
    first = lowerAscii8(first);
    second = lowerAscii8(second);
    std::memcpy(list_out, &first, sizeof first);
    std::memcpy(list_out + sizeof first, &second, sizeof second);
    std::memcpy(folded_out, &first, sizeof first);
    std::memcpy(folded_out + sizeof first, &second, sizeof second);
    return WordForms::Written{length, length, length, length};
}

} // namespace

std::optional<WordForms::Written> WordForms::writeLatin1Line(std::string_view text,
                                                            char* list_out, char* folded_out,
                                                            std::size_t room)
{
    const char* const begin = text.data();
    const char* const limit = begin + text.size();
    if (const auto short_line = writeShortAsciiLine(text, list_out, folded_out, room))
        return short_line;
    const char* p = begin;
    while (p < limit && isTrimmable(*p))
        ++p;
    Written written{0, 0, 0, 0};
    auto put = [&](char list_byte, char folded_byte) {
        list_out[written.list_bytes++] = list_byte;
        folded_out[written.folded_bytes++] = folded_byte;
    };
    for (;;) {
        // Runs of ASCII, the bulk of the list, eight bytes at a time.
        std::uint64_t eight = 0;
        while (limit - p >= 8 && written.list_bytes + 8 <= room
               && (std::memcpy(&eight, p, sizeof eight), isPlainAscii8(eight))) {
            eight = lowerAscii8(eight);
            std::memcpy(list_out + written.list_bytes, &eight, sizeof eight);
            std::memcpy(folded_out + written.folded_bytes, &eight, sizeof eight);
            written.list_bytes += 8;
            written.folded_bytes += 8;
            written.characters += 8;
            p += 8;
        }
        if (p == limit || *p == '\n' || *p == '\r')
            break;
        const auto byte = static_cast<unsigned char>(*p);
        // An ASCII character takes one byte of room, a Latin-1 letter two.
        if (written.list_bytes + (isAscii(byte) ? 1 : 2) > room)
            return std::nullopt;
        ++written.characters;
        if (isAscii(byte)) {
            put(static_cast<char>(lowerAscii(byte)), static_cast<char>(lowerAscii(byte)));
            ++p;
            continue;
        }
        if (byte != latin1_lead || limit - p < 2 || !U8_IS_TRAIL(p[1]))
            return std::nullopt;
        const unsigned char continuation = lowerLatin1(static_cast<unsigned char>(p[1]));
        const char* fold = foldLatin1(continuation);
        if (fold == nullptr)
            return std::nullopt;
        // A folded character never takes more bytes than the character itself.
        put(static_cast<char>(latin1_lead), fold[0]);
        list_out[written.list_bytes++] = static_cast<char>(continuation);
        if (fold[1] != '\0')
            folded_out[written.folded_bytes++] = fold[1];
        p += 2;
    }
    written.line_bytes = static_cast<std::size_t>(p - begin);
    // Trailing white space is ASCII, written alike to both forms.
    while (written.list_bytes > 0 && isTrimmable(list_out[written.list_bytes - 1])) {
        --written.list_bytes;
        --written.folded_bytes;
        --written.characters;
    }
    return written;
}

std::size_t WordForms::appendForms(std::string_view line, std::string& list_out,
                                   std::string& folded_out)
{
    const std::size_t list_size = list_out.size();
    const std::size_t folded_size = folded_out.size();
    list_out.resize(list_size + line.size());
    folded_out.resize(folded_size + line.size());
    const auto written = writeLatin1Line(line, list_out.data() + list_size,
                                         folded_out.data() + folded_size, line.size());
    if (written && written->line_bytes == line.size()) {
        list_out.resize(list_size + written->list_bytes);
        folded_out.resize(folded_size + written->folded_bytes);
        return written->characters;
    }
    list_out.resize(list_size);
    folded_out.resize(folded_size);
    const std::size_t list_start = list_out.size();
    appendListFormIcu(line, list_out);
    const std::string_view list_form = std::string_view(list_out).substr(list_start);
    appendFoldedForm(list_form, folded_out);
    return countCharacters(list_form);
}

void WordForms::appendFoldedForm(std::string_view list_form, std::string& out)
{
    if (!appendFoldedLatin1(list_form, out))
        appendFoldedFormIcu(list_form, out);
}

void WordForms::appendListFormIcu(std::string_view line, std::string& out)
{
    const icu::UnicodeString text = toUnicode(line);
    int32_t begin = 0;
    int32_t end = text.length();
    while (begin < end && u_isUWhiteSpace(text.char32At(begin)))
        begin = text.moveIndex32(begin, 1);
    while (end > begin) {
        const int32_t previous = text.moveIndex32(end, -1);
        if (!u_isUWhiteSpace(text.char32At(previous)))
            break;
        end = previous;
    }
    icu::UnicodeString word(text, begin, end - begin);
    word.toLower(icu::Locale::getRoot());
    word.toUTF8String(out);
}

void WordForms::appendFoldedFormIcu(std::string_view list_form, std::string& out)
{
    icu::UnicodeString text = toUnicode(list_form);
    toAscii().transliterate(text);
    text.toUTF8String(out);
}

std::size_t WordForms::countCharacters(std::string_view text)
{
    std::size_t count = 0;
    for (const char byte : text)
        count += U8_IS_TRAIL(static_cast<unsigned char>(byte)) ? 0 : 1;
    return count;
}

std::u32string WordForms::codePoints(std::string_view text)
{
    std::u32string result;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        result += static_cast<char32_t>(c < 0 ? 0xFFFD : c);
    }
    return result;
}
