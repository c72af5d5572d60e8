#include "wordForms.h"

#include <array>
#include <cstdint>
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

// White space that trimming removes on the shortcut, looked up once: ICU's
// white space among the ASCII characters (characters from U+00C0 to U+00FF
// are never white space), line ends left out since they end the line.
const std::array<bool, 0x100> trimmable = [] {
    std::array<bool, 0x100> table{};
    for (UChar32 c = 0; c < 0x80; ++c)
        table[static_cast<std::size_t>(c)] = u_isUWhiteSpace(c) != 0 && c != '\n' && c != '\r';
    return table;
}();

bool isTrimmable(char c)
{
    return trimmable[static_cast<unsigned char>(c)];
}

// Each ASCII byte lower-cased, and 0 for the line ends and for every byte
// from 0x80 on, so that the loop over a line asks one question of most
// bytes: the shipped list's lines took 45.7 instead of 58.7 million
// instructions.
const std::array<unsigned char, 0x100> ascii_lowered = [] {
    std::array<unsigned char, 0x100> table{};
    for (unsigned c = 1; c < 0x80; ++c)
        table[c] = static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    table['\n'] = table['\r'] = 0;
    return table;
}();

// The combining marks U+0300..U+036F, which a list saved in decomposed form
// (NFD) puts after its letters: lead byte 0xCC with any continuation, or
// 0xCD with one up to 0xAF. Case leaves them as they are, and the
// transliterator drops each one that follows a letter or another such mark
// (a test checks every mark after every letter); after anything else it
// keeps them, and the line is left to ICU.
constexpr unsigned char marks_lead = 0xCC;
constexpr unsigned char marks_last_lead = 0xCD;
constexpr unsigned char marks_last_continuation = 0xAF;

bool isCombiningMark(unsigned char lead, unsigned char continuation)
{
    return U8_IS_TRAIL(continuation)
        && (lead == marks_lead || (lead == marks_last_lead && continuation <= marks_last_continuation));
}

// Whether the byte before a mark ends a letter: an ASCII letter, or the last
// byte of a Latin-1 letter or of a mark, the only sequences beyond ASCII that
// the shortcuts take.
bool endsLetter(unsigned char before)
{
    return (before >= 'a' && before <= 'z') || (before >= 'A' && before <= 'Z') || before >= 0x80;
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
        if (byte < 0x80) { // ASCII
            out[size++] = static_cast<char>(byte);
            continue;
        }
        const unsigned char next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        const char* fold = byte == latin1_lead ? foldLatin1(next) : nullptr;
        if (fold == nullptr && isCombiningMark(byte, next) && i > 0
            && endsLetter(static_cast<unsigned char>(text[i - 1]))) {
            ++i; // folds away
            continue;
        }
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
            throw std::runtime_error(std::string("A biblioteca de texto (ICU) não consegue tirar os acentos: ")
                                     + u_errorName(status)
                                     + ". Reinstale o pacote de dados da ICU (libicu72).");
        return created;
    }();
    return *transliterator;
}

// The pass of lowerLatin1Line that also takes combining accents after
// letters, for the lines that it declines, from their start again. A
// function of its own, so that the loop of the Latin-1 pass stays as it
// was: with the accents in it the shipped list loaded in 1.03 to 1.07 times
// the time (the same rounds, each a fresh process), even in a version that
// took 11 % fewer instructions, and asked of the declined lines by the word
// bank it still cost 1.02 to 1.04 times.
std::optional<WordForms::Latin1Line> lowerAccentedLine(char* text)
{
    char* p = text;
    while (isTrimmable(*p))
        ++p;
    char* const list_start = p;
    std::size_t latin1_letters = 0;
    std::size_t marks = 0;
    std::size_t two_letter_folds = 0; // ß, æ and þ
    for (;; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if (const unsigned char lower = ascii_lowered[byte]; lower != 0) {
            *p = static_cast<char>(lower);
            continue;
        }
        if (byte == '\n' || byte == '\r')
            break;
        if (byte == 0)
            continue;
        // A line end follows, so p[1] may be read.
        const auto next = static_cast<unsigned char>(p[1]);
        if (isCombiningMark(byte, next)) {
            if (p == list_start || !endsLetter(static_cast<unsigned char>(p[-1])))
                return std::nullopt;
            ++p;
            ++marks;
            continue;
        }
        if (byte != latin1_lead || !U8_IS_TRAIL(next))
            return std::nullopt;
        const unsigned char continuation = lowerLatin1(next);
        const char* fold = foldLatin1(continuation);
        if (fold == nullptr)
            return std::nullopt;
        *++p = static_cast<char>(continuation);
        ++latin1_letters;
        two_letter_folds += fold[1] == '\0' ? 0 : 1;
    }
    // Trailing white space is ASCII.
    const char* list_end = p;
    while (list_end > list_start && isTrimmable(list_end[-1]))
        --list_end;
    const auto list_bytes = static_cast<std::size_t>(list_end - list_start);
    const std::size_t characters = list_bytes - latin1_letters - marks;
    return WordForms::Latin1Line{static_cast<std::size_t>(p - text), static_cast<std::size_t>(list_start - text),
                                 list_bytes, characters, characters - marks + two_letter_folds};
}

} // namespace

// One pass over the line, each byte lower-cased where it lies. The counts
// live in locals rather than in the result, which every byte stored through
// `p` might alias (58.7 instead of 67.5 million instructions for the shipped
// list), and the line end that must come is the only bound (39.1 instead of
// 45.7 million).
std::optional<WordForms::Latin1Line> WordForms::lowerLatin1Line(char* text)
{
    char* p = text;
    while (isTrimmable(*p))
        ++p;
    char* const list_start = p;
    std::size_t latin1_letters = 0;
    std::size_t two_letter_folds = 0; // ß, æ and þ
    for (;; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if (const unsigned char lower = ascii_lowered[byte]; lower != 0) {
            *p = static_cast<char>(lower);
            continue;
        }
        if (byte == '\n' || byte == '\r')
            break;
        if (byte == 0)
            continue;
        // A line end follows, so p[1] may be read.
        if (byte != latin1_lead || !U8_IS_TRAIL(p[1]))
            return lowerAccentedLine(text);
        const unsigned char continuation = lowerLatin1(static_cast<unsigned char>(p[1]));
        const char* fold = foldLatin1(continuation);
        if (fold == nullptr)
            return std::nullopt;
        *++p = static_cast<char>(continuation);
        ++latin1_letters;
        two_letter_folds += fold[1] == '\0' ? 0 : 1;
    }
    // Trailing white space is ASCII.
    const char* list_end = p;
    while (list_end > list_start && isTrimmable(list_end[-1]))
        --list_end;
    const auto list_bytes = static_cast<std::size_t>(list_end - list_start);
    const std::size_t characters = list_bytes - latin1_letters;
    return Latin1Line{static_cast<std::size_t>(p - text), static_cast<std::size_t>(list_start - text),
                      list_bytes, characters, characters + two_letter_folds};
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
