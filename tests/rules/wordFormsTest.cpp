#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "wordForms.h"

namespace {

struct Forms {
    std::string list;
    std::string folded;
    std::size_t characters;
    bool operator==(const Forms&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Forms& forms)
{
    return out << "{\"" << forms.list << "\", \"" << forms.folded << "\", " << forms.characters << "}";
}

Forms formsIcu(std::string_view line)
{
    Forms result;
    WordForms::appendListFormIcu(line, result.list);
    WordForms::appendFoldedFormIcu(result.list, result.folded);
    result.characters = WordForms::countCharacters(result.list);
    return result;
}

std::string folded(std::string_view word)
{
    std::string out;
    WordForms::appendFoldedForm(word, out);
    return out;
}

std::string foldedIcu(std::string_view word)
{
    std::string out;
    WordForms::appendFoldedFormIcu(word, out);
    return out;
}

std::string utf8(char32_t c)
{
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// The shortcut on a line as the word bank hands it over: in place, followed
// by a line end and more text. Its folded form is counted as well as made.
// ICU's forms when the shortcut declines the line.
Forms shortcutForms(std::string_view line, std::string_view after = "\nmais texto depois")
{
    std::string text = std::string(line) + std::string(after);
    const auto lowered = WordForms::lowerLatin1Line(text.data());
    if (!lowered)
        return formsIcu(line);
    EXPECT_EQ(lowered->line_bytes, line.size()) << line;
    const std::string list = text.substr(lowered->list_start, lowered->list_bytes);
    const std::string fold = folded(list);
    EXPECT_EQ(lowered->folded_bytes, fold.size()) << line;
    return {list, fold, lowered->characters};
}

// Both forms of one text by the shortcut and by ICU alone; the shortcut may
// never differ.
void expectShortcutsAgree(const std::string& text)
{
    SCOPED_TRACE("text \"" + text + "\"");
    EXPECT_EQ(shortcutForms(text, "\n"), formsIcu(text));
    EXPECT_EQ(shortcutForms(text), formsIcu(text));
    EXPECT_EQ(shortcutForms(text, "\r"), formsIcu(text));
    // Not lower-cased first: upper-case letters must be left to ICU too.
    EXPECT_EQ(folded(text), foldedIcu(text));
}

} // namespace

TEST(WordForms, TileLettersFoldToTheirBaseLettersAndAToZStays)
{
    const struct {
        const char* word;
        const char* expected;
    } cases[] = {
        {"á", "a"}, {"â", "a"}, {"ã", "a"}, {"é", "e"}, {"ê", "e"}, {"í", "i"},
        {"ó", "o"}, {"ô", "o"}, {"õ", "o"}, {"ú", "u"}, {"ç", "c"},
        {"abcdefghijklmnopqrstuvwxyz", "abcdefghijklmnopqrstuvwxyz"},
        {"órgão", "orgao"}, {"nação", "nacao"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(folded(c.word), c.expected) << c.word;
        EXPECT_EQ(foldedIcu(c.word), c.expected) << c.word;
    }
}

// Every character that the shortcuts handle, alone, between letters and at
// both ends, where trimming happens.
TEST(WordForms, ShortcutsAgreeWithIcuOnEveryLatin1Character)
{
    for (char32_t c = 1; c <= 0xFF; ++c) {
        if (c == '\n' || c == '\r')
            continue; // line ends never reach a line's text
        const std::string s = utf8(c);
        for (const std::string& text : {s, "x" + s + "y", s + "Ab", "aB" + s, s + s})
            expectShortcutsAgree(text);
    }
}

// Every combining accent U+0300..U+036F after every character that the
// shortcuts handle, after another accent, and where the transliterator keeps
// it: at the start, after white space, after a digit or a sign.
TEST(WordForms, ShortcutsAgreeWithIcuOnEveryCombiningAccent)
{
    for (char32_t mark = 0x300; mark <= 0x36F; ++mark) {
        const std::string m = utf8(mark);
        for (char32_t c = 0x20; c <= 0xFF; ++c) {
            if (c >= 0x7F && c < 0xC0)
                continue; // beyond the shortcuts either way
            const std::string s = utf8(c);
            for (const std::string& text : {s + m, "x" + s + m + "y", s + m + utf8(0x301 + (mark & 7)) + "B"})
                expectShortcutsAgree(text);
        }
        for (const std::string& text : {m, m + "a", " " + m, "a " + m, "	" + m + "b", "1" + m, "a-" + m})
            expectShortcutsAgree(text);
    }
}

// Walks the list as the word bank does, the shortcut reading on from each
// line's start to the end of the text, and checks every line against ICU.
// No line of the shipped list needs ICU.
TEST(WordForms, ShortcutsAgreeWithIcuOnEveryLineOfTheShippedList)
{
    std::ifstream file(QUELVO_SHIPPED_WORD_LIST, std::ios::binary);
    ASSERT_TRUE(file) << QUELVO_SHIPPED_WORD_LIST;
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::string lowered_text = text + '\n'; // each line lowered where it lies
    std::size_t lines = 0;
    std::size_t mismatches = 0;
    for (std::size_t start = 0; start < text.size() && mismatches <= 10; ++lines) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = std::string_view(text).substr(start, end - start);
        char* const at = lowered_text.data() + start;
        const auto lowered = WordForms::lowerLatin1Line(at);
        const std::string list = lowered ? std::string(at + lowered->list_start, lowered->list_bytes) : "";
        const Forms made = lowered ? Forms{list, folded(list), lowered->characters} : Forms{};
        if (!lowered || lowered->line_bytes != line.size() || lowered->folded_bytes != made.folded.size()
            || made != formsIcu(line)) {
            ++mismatches;
            ADD_FAILURE() << "line " << lines + 1 << ": \"" << line << "\"";
        }
        start = end + 1;
    }
    EXPECT_EQ(mismatches, 0u);
    EXPECT_EQ(lines, 275502u);
}

// A line of ASCII and Latin-1 letters must be taken whole, or the
// comparisons with ICU above would compare ICU with itself.
TEST(WordForms, ShortcutTakesEveryLatin1Line)
{
    const std::string lines[] = {"a",
                                 "sol",
                                 "órgão",
                                 "SABIÁ",
                                 "ÇÃO",
                                 "  casa\t",
                                 std::string(40, 'x') + "é",
                                 "o\u0301rga\u0303o",
                                 "CA\u0327A\u0303O",
                                 "e\u0323\u0302"};
    for (const std::string& line : lines) {
        for (const char* end : {"\n", "\r\n", "\r"}) {
            std::string text = line + end;
            const auto lowered = WordForms::lowerLatin1Line(text.data());
            ASSERT_TRUE(lowered.has_value()) << line;
            EXPECT_EQ(lowered->line_bytes, line.size()) << line;
        }
    }
}

TEST(WordForms, TextBeyondLatin1FollowsUnicodeRules)
{
    const struct {
        const char* line;
        const char* list_form;
        const char* folded_form;
    } cases[] = {
        {"\u00A0Órgão\u3000", "órgão", "orgao"},   // no-break and ideographic spaces trimmed
        {"\u2003\u0085sabiá\u2028", "sabiá", "sabia"},
        {"\uFEFFsabia", "\uFEFFsabia", "\uFEFFsabia"}, // a byte-order mark is not white space
        {"ÓRGÃO", "órgão", "orgao"},
        {"İ", "i\u0307", "i"},                      // lower-casing can add a character
        {"ΟΔΟΣ", "οδος", "odos"},                   // final sigma
        {"sabia\u0301", "sabia\u0301", "sabia"},    // a decomposed accent folds away
        {"CÆSAR", "cæsar", "caesar"},
        {"a\u200Bb", "a\u200Bb", "a\u200Bb"},      // zero-width space is not white space
    };
    for (const auto& c : cases) {
        const Forms made = shortcutForms(c.line);
        EXPECT_EQ(made.list, c.list_form) << c.line;
        EXPECT_EQ(made.folded, c.folded_form) << c.line;
        EXPECT_EQ(made.characters, WordForms::countCharacters(c.list_form)) << c.line;
    }
}

TEST(WordForms, CountsCodePoints)
{
    EXPECT_EQ(WordForms::countCharacters(""), 0u);
    EXPECT_EQ(WordForms::countCharacters("órgão"), 5u);
    EXPECT_EQ(WordForms::countCharacters("sabia\u0301"), 6u);
    EXPECT_EQ(WordForms::countCharacters("\U0001F600a"), 2u);
    EXPECT_EQ(WordForms::codePoints("ção"), U"ção");
}
