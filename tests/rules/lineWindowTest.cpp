#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "lineWindow.h"
#include "wordForms.h"

using Latin1Line = WordForms::Latin1Line;

// Where the test's messages find it, beside the type.
static std::ostream& operator<<(std::ostream& out, const Latin1Line& line)
{
    return out << "{" << line.line_bytes << ", " << line.list_start << ", " << line.list_bytes << ", "
               << line.characters << ", " << line.folded_bytes << "}";
}

namespace {

// A window of text: the line, then what follows it, padded with letters to
// the window's size.
std::string window(const std::string& text)
{
    std::string padded = text;
    if (padded.size() < LineWindow::bytes)
        padded.append(LineWindow::bytes - padded.size(), 'q');
    return padded;
}

// A line that the window takes, in the bytewise pass's terms.
std::optional<Latin1Line> asLatin1Line(const LineWindow::Plain& plain)
{
    if (!plain.taken)
        return std::nullopt;
    return Latin1Line{plain.bytes, 0, plain.bytes, plain.characters, plain.folded_bytes};
}

std::optional<Latin1Line> fromText(const std::string& text)
{
    return asLatin1Line(LineWindow::plainLine(text.data()));
}

std::optional<Latin1Line> fromPortableMasks(const std::string& text)
{
    return asLatin1Line(LineWindow::plainLine(LineWindow::sortPortably(text.data())));
}

// The window and the bytewise shortcut on the same text: whatever the window
// takes, the shortcut takes alike, and without changing a byte.
void expectAgreement(const std::string& text)
{
    SCOPED_TRACE("text \"" + text.substr(0, LineWindow::bytes) + "\"");
    EXPECT_EQ(LineWindow::sort(text.data()), LineWindow::sortPortably(text.data()));
    const std::optional<Latin1Line> taken = fromText(text);
    EXPECT_EQ(taken, fromPortableMasks(text));
    if (!taken)
        return;
    std::string copy = text + "\n"; // the shortcut needs a line end to come
    const std::optional<Latin1Line> bytewise = WordForms::lowerLatin1Line(copy.data());
    ASSERT_TRUE(bytewise.has_value());
    EXPECT_EQ(*taken, *bytewise);
    EXPECT_EQ(copy, text + "\n");
}

std::string repeated(const std::string& piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

} // namespace

// Lines that the window must take, and what it makes of them.
TEST(LineWindow, TakesLinesOfLowerCaseAsciiAndLatin1Letters)
{
    const struct {
        std::string line;
        std::size_t characters;
        std::size_t folded_bytes;
    } cases[] = {
        {"casa", 4, 4},
        {"", 0, 0},
        {"órgão", 5, 5},
        {"ação", 4, 4},
        {"ßæþ", 3, 6}, // each folds to two letters
        {"guarda-chuva's", 14, 14},
        {"123456789012345", 15, 15},         // ends at the last byte of the first half
        {"1234567890123456", 16, 16},        // at the first of the second
        {std::string(31, 'x'), 31, 31},      // the longest line that the window holds
        {std::string(14, 'x') + "é", 15, 15}, // a letter at the end of the first half
        {std::string(15, 'x') + "é", 16, 16}, // a letter across the halves
        {std::string(29, 'x') + "é", 30, 30}, // a letter that ends at the window's last byte but one
        {"ßàçðñøýþæ", 9, 12},
    };
    for (const auto& c : cases) {
        for (const char* end : {"\n", "\r", "\r\n"}) {
            SCOPED_TRACE(c.line + " with line end " + (end[0] == '\n' ? "LF" : end[1] ? "CR LF" : "CR"));
            const std::string text = window(c.line + end);
            const std::optional<Latin1Line> taken = fromText(text);
            ASSERT_TRUE(taken.has_value());
            EXPECT_EQ(*taken, (Latin1Line{c.line.size(), 0, c.line.size(), c.characters, c.folded_bytes}));
            expectAgreement(text);
        }
    }
}

// Lines that the window leaves to the bytewise shortcut or to ICU, which
// must then see them whole.
TEST(LineWindow, LeavesEveryOtherLineToTheBytewisePass)
{
    const std::string cases[] = {
        "Casa\n",                                  // upper case
        "órgÃo\n",                                 // upper-case accented letter
        "x\xC3\x97y\n",                            // × has no case
        "x\xC3\xB7y\n",                            // ÷ folds to no letter
        " casa\n", "casa\t\n", "ca\vsa\n", "\f\n", // white space to trim
        "a\xC2\xA0\n",                             // no-break space
        "\xC2\x85" "casa\n",                       // next line, U+0085
        "a\xE3\x80\x80\n",                         // ideographic space
        "\xEF\xBB\xBF" "casa\n",                   // byte-order mark
        "sabia\xCC\x81\n",                         // combining accent
        std::string("ca\0sa\n", 6),               // a control character
        "casa\xC3\n",                              // lead cut by the line end
        "\xA1" "casa\n",                           // continuation without a lead
        "cas\xC3\xC3\xA1\n",                       // lead without a continuation
        "ca\xC3\xA1\xA1\n",                        // continuation too many
        "\xC0\xAF\n",                              // overlong slash
        "\xE2\x82\xAC\n",                          // three bytes
        "\xF0\x9F\x98\x80\n",                      // four bytes
        "\xFF\n",                                  // never in UTF-8
        std::string(32, 'x') + "\n",               // longer than the window
        std::string(30, 'x') + "é\n",              // a letter that the window's end cuts
        std::string(30, 'x') + "\xC3\n",          // a lead that the line end cuts, at the window's end
        std::string(15, 'x') + "\xC3",             // no line end in the window
    };
    for (const std::string& line : cases) {
        SCOPED_TRACE("line \"" + line + "\"");
        const std::string text = window(line + std::string(LineWindow::bytes, 'z'));
        EXPECT_EQ(fromText(text), std::nullopt);
        expectAgreement(text);
    }
}

// Every byte value at every place of the window, amid letters, before a line
// end and after it, and each line end at every place: the two sorters agree,
// and so do the window and the bytewise shortcut.
TEST(LineWindow, SortsEveryByteAtEveryPlaceAsTheBytewiseWay)
{
    const std::string letters = repeated("abcdefghij", 4).substr(0, LineWindow::bytes);
    for (std::size_t place = 0; place < LineWindow::bytes; ++place) {
        for (unsigned byte = 0; byte < 0x100; ++byte) {
            std::string longest = letters;
            longest.back() = '\n';
            longest[std::min(place, LineWindow::bytes - 2)] = static_cast<char>(byte);
            expectAgreement(longest);
            std::string ended = letters;
            ended[place] = static_cast<char>(byte);
            if (place + 1 < LineWindow::bytes)
                ended[place + 1] = '\n';
            expectAgreement(ended);
            std::string after_end = letters;
            after_end[place] = static_cast<char>(byte);
            after_end[place / 2] = '\r';
            expectAgreement(after_end);
        }
    }
}

// Every pair of bytes that starts a two-byte sequence or ends one, at the
// seam of the window's halves and at its end, so that a lead in one half and
// its continuation in the other are judged as one letter.
TEST(LineWindow, JudgesLettersAcrossTheSeamOfItsHalves)
{
    for (const std::size_t place : {std::size_t{14}, std::size_t{15}, std::size_t{16}, std::size_t{29}, std::size_t{30}}) {
        for (unsigned lead = 0xC0; lead < 0x100; ++lead) {
            for (unsigned continuation = 0x80; continuation < 0xC0; ++continuation) {
                std::string text = std::string(LineWindow::bytes, 'm');
                text[place] = static_cast<char>(lead);
                text[place + 1] = static_cast<char>(continuation);
                if (place + 2 < LineWindow::bytes)
                    text[place + 2] = '\n';
                expectAgreement(text);
            }
        }
    }
}

// The word bank reads the shipped list through the window: every line of it
// that the bytewise pass takes as it stands, neither lower-cased nor
// trimmed, as nearly all are, must be taken by the window alike.
TEST(LineWindow, TakesTheShippedListsLinesThatNeedNoChange)
{
    std::ifstream file(QUELVO_SHIPPED_WORD_LIST, std::ios::binary);
    ASSERT_TRUE(file) << QUELVO_SHIPPED_WORD_LIST;
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::string readable = text + "\n" + std::string(LineWindow::bytes, 'q');
    std::size_t lines = 0;
    std::size_t taken_lines = 0;
    std::size_t mismatches = 0;
    for (std::size_t start = 0; start < text.size() && mismatches <= 10; ++lines) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end - start);
        const std::optional<Latin1Line> taken = fromText(readable.substr(start, LineWindow::bytes));
        std::string copy = line + "\n";
        const std::optional<Latin1Line> bytewise = WordForms::lowerLatin1Line(copy.data());
        const bool unchanged = bytewise && copy == line + "\n" && bytewise->list_bytes == line.size();
        const bool plain = line.size() < LineWindow::bytes && unchanged;
        if (taken.has_value() != plain || (taken && *taken != *bytewise)) {
            ++mismatches;
            ADD_FAILURE() << "line " << lines + 1 << ": \"" << line << "\"";
        }
        taken_lines += taken ? 1 : 0;
        start = end + 1;
    }
    EXPECT_EQ(mismatches, 0u);
    EXPECT_EQ(lines, 275502u);
    EXPECT_GT(taken_lines, 270000u);
}

// Every byte value at every place of a block, amid letters and line feeds:
// the two sorters agree.
TEST(LineWindow, SortsEveryByteOfABlockAtEveryPlaceAsTheBytewiseWay)
{
    const std::string letters = repeated("abc\ndefghij", 6).substr(0, LineWindow::block_bytes);
    for (std::size_t place = 0; place < LineWindow::block_bytes; ++place) {
        for (unsigned byte = 0; byte < 0x100; ++byte) {
            std::string text = letters;
            text[place] = static_cast<char>(byte);
            text[(place + 37) % LineWindow::block_bytes] = static_cast<char>(0xFF - byte);
            EXPECT_EQ(LineWindow::sortBlock(text.data()), LineWindow::sortBlockPortably(text.data()))
                << "byte " << byte << " at " << place;
        }
    }
}

// A line of a block, at every place where it fits: taken when it holds
// only lower-case ASCII and Latin-1 letters, and then as the bytewise pass
// takes it, which leaves it as it stands.
TEST(LineWindow, TakesTheLinesOfABlockThatNeedNoChange)
{
    const struct {
        std::string line;
        bool taken;
    } cases[] = {
        {"casa", true}, {"", true}, {"órgão", true}, {"ßæþ", true}, {"açúcar", true}, {"naïve", true},
        {"ÿ", true}, {std::string(62, 'a'), true}, {std::string(60, 'b') + "é", true},
        {std::string(15, 'x') + "é", true}, {std::string(31, 'x') + "ç", true},
        {"Casa", false}, {"órgÃo", false}, {"x\xC3\x97y", false}, {"x\xC3\xB7y", false}, {" casa", false},
        {"casa\t", false}, {"a\xC2\xA0", false}, {"sabia\xCC\x81", false}, {"\xEF\xBB\xBF" "casa", false},
        {"casa\xC3", false}, {"\xA1" "casa", false}, {"cas\xC3\xC3\xA1", false}, {"ca\xC3\xA1\xA1", false},
        {"\xE2\x82\xAC", false}, {"\xFF", false}, {std::string("ca\0sa", 5), false},
    };
    for (const auto& c : cases) {
        std::string copy = c.line + "\n";
        const std::optional<Latin1Line> bytewise = WordForms::lowerLatin1Line(copy.data());
        for (std::size_t place = 0; place + c.line.size() < LineWindow::block_bytes; ++place) {
            SCOPED_TRACE("line \"" + c.line + "\" at " + std::to_string(place));
            const std::string text = std::string(place, 'q') + c.line + "\n" + std::string(LineWindow::block_bytes, 'z');
            const LineWindow::Plain taken = LineWindow::blockLine(LineWindow::sortBlock(text.data()), place,
                                                                  place + c.line.size());
            ASSERT_EQ(taken.taken, c.taken);
            if (taken.taken) {
                ASSERT_TRUE(bytewise.has_value());
                EXPECT_EQ(asLatin1Line(taken), *bytewise);
                EXPECT_EQ(copy, c.line + "\n");
            }
        }
    }
}
