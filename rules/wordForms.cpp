#include "wordForms.h"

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

// True when every character is ASCII or in U+00C0..U+00FF.
bool isAsciiOrLatin1Letters(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (isAscii(byte))
            continue;
        if (byte != latin1_lead)
            return false;
        ++i; // its continuation byte
    }
    return true;
}

bool isWhiteSpace(unsigned char ascii)
{
    return u_isUWhiteSpace(ascii) != 0;
}

// Characters from U+00C0 to U+00FF are never white space, so only ASCII
// bytes can be trimmed on this path.
std::string_view trimAscii(std::string_view text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && isAscii(static_cast<unsigned char>(text[begin]))
           && isWhiteSpace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && isAscii(static_cast<unsigned char>(text[end - 1]))
           && isWhiteSpace(static_cast<unsigned char>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

void appendLowerLatin1(std::string_view text, std::string& out)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 'A' && byte <= 'Z')
            byte = static_cast<unsigned char>(byte + ('a' - 'A'));
        out += static_cast<char>(byte);
        if (byte != latin1_lead || i + 1 >= text.size())
            continue;
        auto next = static_cast<unsigned char>(text[++i]);
        if (next >= latin1_upper_first && next <= latin1_upper_last && next != latin1_times_sign)
            next = static_cast<unsigned char>(next + latin1_case_offset);
        out += static_cast<char>(next);
    }
}

// Appends the folded form and returns true, or appends nothing and returns
// false when some character is not ASCII or a lower-case Latin-1 letter.
bool appendFoldedLatin1(std::string_view text, std::string& out)
{
    const std::size_t start = out.size();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (isAscii(byte)) {
            out += static_cast<char>(byte);
            continue;
        }
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        const char* folded = byte == latin1_lead && next >= latin1_fold_first && next <= latin1_fold_last
            ? latin1_fold[next - latin1_fold_first]
            : nullptr;
        if (folded == nullptr) {
            out.resize(start);
            return false;
        }
        out += folded;
        ++i;
    }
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

void WordForms::appendListForm(std::string_view line, std::string& out)
{
    if (isAsciiOrLatin1Letters(line))
        appendLowerLatin1(trimAscii(line), out);
    else
        appendListFormIcu(line, out);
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
