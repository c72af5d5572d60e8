#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include "bancoPalavras.h"
#include "failureOf.h"
#include "wordForms.h"
#include "scratchDirectory.h"
#include "unprivilegedUser.h"

namespace {

// Returns the shipped list byte for byte, so that its size() can serve as a byte offset into a
// longer list built from it. A file that cannot be opened gives an empty string, not an error.
std::string shippedList()
{
    std::ifstream file(QUELVO_SHIPPED_WORD_LIST, std::ios::binary);
    // These iterators read the stream buffer directly and skip no white space, so line ends
    // survive. The braces pick the string constructor that takes a range.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Swaps each LF for line_end and copies every other character: "a\nb" with CR LF becomes "a\r\nb".
// A CR already in the text would stay, so the input should use plain LF if the result is to have
// one kind of line end.
std::string withLineEnds(const std::string& text, const std::string& line_end)
{
    std::string result;
    // The single character is wrapped in a string because both arms of the conditional need a
    // common type, and a char does not convert to std::string by itself.
    for (const char c : text)
        result += c == '\n' ? line_end : std::string(1, c);
    return result;
}

// The text in decomposed form (NFD), as some systems and editors save it.
std::string decomposed(const std::string& text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
    const icu::UnicodeString result = nfd->normalize(icu::UnicodeString::fromUTF8(text), status);
    if (U_FAILURE(status))
        throw std::runtime_error(std::string("NFD: ") + u_errorName(status));
    std::string out;
    return result.toUTF8String(out);
}

} // namespace

// The shipped list saved in decomposed form loads, and finds every entry that
// the list as shipped finds, giving back the same word, decomposed. Its
// accents are combining marks, 71,054 lines of them, which once passed the
// bound on lines that ICU takes.
TEST(BancoPalavras, ListInDecomposedFormFindsWhatTheShippedListFinds)
{
    const std::string shipped = shippedList();
    const ScratchDirectory directory;
    BancoPalavras composed(directory.write("brazilian", shipped));
    BancoPalavras nfd(directory.write("brazilian-nfd", decomposed(shipped)));
    std::size_t found = 0;
    std::size_t mismatches = 0;
    for (const char* entry : {"orgao", "nacao", "sabia", "acucar", "voce", "agua", "zzzzz", "coracao"}) {
        const std::optional<std::string> expected = composed.verifyWord(entry);
        const std::optional<std::string> answer = nfd.verifyWord(entry);
        EXPECT_EQ(answer, expected ? std::optional(decomposed(*expected)) : std::nullopt) << entry;
        found += expected ? 1 : 0;
    }
    EXPECT_EQ(found, 7u);
    // Every five-letter word drawn from either comes back from the other.
    for (int i = 0; i < 200 && mismatches < 5; ++i) {
        const std::string word = composed.getRandomWord(5);
        std::string entry;
        for (const char c : decomposed(word))
            if (c >= 'a' && c <= 'z')
                entry += c;
        if (nfd.verifyWord(entry) != std::optional(decomposed(*composed.verifyWord(entry))))
            ++mismatches;
    }
    EXPECT_EQ(mismatches, 0u);
}

TEST(BancoPalavras, FindsEntriesByTheFoldedFormOfTheLastLineFoldingAlike)
{
    const struct {
        const char* name;
        std::string list;
        std::string entry;
        std::optional<std::string> expected;
    } cases[] = {
        {"trims and lower-cases", "  Brasil\r\n", "brasil", "brasil"},
        {"later line wins", "sabia\nterra\nsabiá\n", "sabia", "sabiá"},
        {"earlier accented line loses", "sabiá\nsabia\n", "sabia", "sabia"},
        {"accented word found plain", "sabiá\n", "sabia", "sabiá"},
        {"entry is not folded", "sabiá\n", "sabiá", std::nullopt},
        {"entry is not lower-cased", "sabiá\n", "SABIA", std::nullopt},
        {"five characters with tilde", "órgão\n", "orgao", "órgão"},
        {"any length", "casa\nsol\n", "sol", "sol"},
        {"upper-case accented letter", "ÁGUAS\n", "aguas", "águas"},
        {"blank lines are no word", "\n   \n\t\n", "     ", std::nullopt},
        {"blank line is the empty word", "sol\n  \n", "", ""},
        {"blank last line without line end", "sol\n  ", "", ""},
        {"CR ends lines", "casa\rsabiá\rmesa", "sabia", "sabiá"},
        {"last line without line end", "casa\r\nmesa", "mesa", "mesa"},
        {"Unicode white space trimmed", "\u00A0sabiá\u2003\n", "sabia", "sabiá"},
        {"byte-order mark stays in line 1", "\xEF\xBB\xBFsabia\n", "sabia", std::nullopt},
        {"not in the list", "terra\n", "terno", std::nullopt},
        // The list form outgrows its line: the text after it must survive.
        {"lower-casing lengthens a line", "\u0130\u0130\u0130\u0130\nsol\n", "sol", "sol"},
        {"lengthened line is found", "\u0130STANBUL\nsol\n", "istanbul", "i\u0307stanbul"},
        // ICU folds such a line after the others, yet the file's order decides.
        {"later line through ICU wins", "argao\n\u00C3RGÃO\u00A0\n", "argao", "ãrgão"},
        {"earlier line through ICU loses", "ÃRGÃO\u00A0\nargao\n", "argao", "argao"},
        // ICU's list form written over its line, of the same length or shorter.
        {"line through ICU of the same length", "МИР\nsol\n", "mir", "мир"},
        {"text after it survives", "МИР\nsol\n", "sol", "sol"},
        {"lower-casing shortens a line", "\u1E9EOL\nsol\n", "ssol", "ßol"},
        {"line of Unicode white space is the empty word", "sol\n\u3000", "", ""},
        // An index of another length, begun by ICU, completed by a later call.
        {"later line through ICU of three letters wins", "mir\nМИР\n", "mir", "мир"},
        {"earlier line through ICU of three letters loses", "МИР\nmir\n", "mir", "mir"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchDirectory directory;
        const BancoPalavras bank(directory.write("brazilian", c.list));
        EXPECT_EQ(bank.verifyWord(c.entry), c.expected);
    }
}

// A list of 64 bytes or more is read in blocks of 64 bytes that start at a
// line: each line below, at every place of a block, with each line end,
// must be found under ICU's folded form as ICU's list form.
TEST(BancoPalavras, EveryLineGivesItsFormsWhereverABlockOfTheTextPlacesIt)
{
    const std::string lines[] = {
        "casa", "CASA", "órgão", "ÓRGÃO", "ßol", "açúcar", "x÷y", "a×b", " tab\t", "", "sabia\u0301",
        std::string(62, 'a'), std::string(63, 'b'), std::string(64, 'c'), std::string(65, 'd'),
        std::string(30, 'x') + "é", "МИР", "\u00A0nbsp", "naïve", "ÿ", "cæsar", "þorn", "mesa", "Água", "çÃ",
    };
    for (const char* line_end : {"\n", "\r\n", "\r"}) {
        for (std::size_t shift = 0; shift < 64; ++shift) {
            SCOPED_TRACE("first line of " + std::to_string(shift) + " bytes, line end "
                         + (line_end[0] == '\n' ? "LF" : line_end[1] ? "CR LF" : "CR"));
            std::vector<std::string> all = {std::string(shift, 'k')};
            all.insert(all.end(), std::begin(lines), std::end(lines));
            all.push_back(std::string(64, 'f')); // so that a block reaches each line above
            std::string list;
            std::map<std::string, std::string> expected; // the last line folding alike wins
            for (const std::string& line : all) {
                std::string form;
                std::string folded;
                WordForms::appendListFormIcu(line, form);
                WordForms::appendFoldedFormIcu(form, folded);
                expected[folded] = form;
            }
            for (const std::string& line : all)
                list += line + line_end;
            const BancoPalavras bank(list, "brazilian");
            for (const auto& [folded, form] : expected)
                EXPECT_EQ(bank.verifyWord(folded), form) << folded;
        }
    }
}

TEST(BancoPalavras, DrawsOnlyWordsOfTheLengthAskedInCharacters)
{
    const struct {
        const char* name;
        std::string list;
        int length;
        std::set<std::string> possible;
    } cases[] = {
        {"precomposed accents count once", "órgão\nsol\n\nsabia\u0301\n", 5, {"órgão"}},
        {"decomposed accent counts twice", "órgão\nsabia\u0301\n", 6, {"sabia\u0301"}},
        {"blank line drawn only for 0", "sol\n  \nlua\n", 0, {""}},
        {"CR then CR LF leave an empty line between", "ca\r\r\nsa\n", 0, {""}},
        {"every word of the length comes up", "casa\nsol\nmesa\n", 4, {"casa", "mesa"}},
        {"list form is drawn", "  Brasil\r\n", 6, {"brasil"}},
        {"byte-order mark counts as a character", "\xEF\xBB\xBFsabia\n", 6, {"\uFEFFsabia"}},
        {"long words", std::string(70, 'a') + "\n" + std::string(300, 'b') + "\n", 300, {std::string(300, 'b')}},
        {"long words", std::string(70, 'a') + "\n" + std::string(300, 'b') + "\n", 70, {std::string(70, 'a')}},
        {"lines through ICU", "\u1E9EOL\nМИР\nİS\nsol\n", 3, {"ßol", "мир", "i\u0307s", "sol"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchDirectory directory;
        BancoPalavras bank(directory.write("brazilian", c.list));
        std::set<std::string> drawn;
        for (int i = 0; i < 200; ++i)
            drawn.insert(bank.getRandomWord(c.length));
        EXPECT_EQ(drawn, c.possible);
    }
}

// Expected share 2/3 of 30000 = 20000 with a standard deviation near 82; the
// bound is six of them, so a correct bank fails about once in 10^9 runs.
TEST(BancoPalavras, WordOnTwoLinesIsDrawnTwiceAsOften)
{
    const ScratchDirectory directory;
    // All three lines have five characters, so each line should come up in a third of the draws
    // and "terra", which stands on two of them, in two thirds.
    BancoPalavras bank(directory.write("brazilian", "terra\nmesmo\nterra\n"));
    std::map<std::string, int> counts;
    for (int i = 0; i < 30000; ++i)
        ++counts[bank.getRandomWord(5)];
    // The size has to be checked before counts["terra"] is read, because operator[] adds an absent
    // key with the value 0 and would change the size.
    EXPECT_EQ(counts.size(), 2u);
    EXPECT_NEAR(counts["terra"], 20000, 500);
}

TEST(BancoPalavras, MissingListOrDirectoryNamesThePathAndTheReason)
{
    const ScratchDirectory directory;
    // No list is written into the directory. The second path lacks its parent directory too and
    // must give the same reason as the first; the third is the directory itself, which exists but
    // is no file.
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {(directory.path() / "brazilian").string(), "o arquivo não existe"},
        {(directory.path() / "nowhere" / "brazilian").string(), "o arquivo não existe"},
        {directory.path().string(), "é uma pasta"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(failureOf([&] { BancoPalavras bank(c.path); }),
                  "Não foi possível ler a lista de palavras \"" + c.path + "\": " + c.reason + ".");
    }
}

// A pipe would keep the game waiting for a writer, a device may never end.
TEST(BancoPalavras, OnlyARegularFileIsAWordList)
{
    const ScratchDirectory directory;
    const std::string fifo = (directory.path() / "brazilian").string();
    // Without the pipe the path would not exist and the bank would give another reason, so the
    // test stops here if it cannot be made. Nothing opens the pipe for writing, so an ordinary
    // blocking open for reading would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The literal is wrapped in std::string so that both elements have one type; otherwise the
    // braced list could not be deduced.
    for (const std::string& path : {fifo, std::string("/dev/zero")}) {
        EXPECT_EQ(failureOf([&] { BancoPalavras bank(path); }),
                  "Não foi possível ler a lista de palavras \"" + path + "\": não é um arquivo comum.");
    }
}

// Root reads a file of any mode: as root the list is opened as an
// unprivileged user.
TEST(BancoPalavras, UnreadableListNamesThePathAndTheReason)
{
    const ScratchDirectory directory;
    const std::string locked = directory.write("brazilian", "terra\n");
    const UnprivilegedUser& user = UnprivilegedUser::ofThisRun();
    user.handOver(directory.path());
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    std::string failure;
    user.opensFiles([&] { failure = failureOf([&] { BancoPalavras bank(locked); }); });
    EXPECT_EQ(failure, "Não foi possível ler a lista de palavras \"" + locked + "\": falta permissão para lê-lo.");
}

TEST(BancoPalavras, RelativePathIsReportedInFull)
{
    ScratchDirectory directory;
    // Entering the directory makes "./brazilian" resolve inside it, so this has to come before the
    // bank is constructed.
    directory.enter();
    // The message puts the working directory in front of the path as given and keeps the "./", so
    // a directory /a/b is reported as /a/b/./brazilian. canonical() is needed because the working
    // directory is reported with symbolic links resolved.
    EXPECT_EQ(failureOf([] { BancoPalavras bank("./brazilian"); }),
              "Não foi possível ler a lista de palavras \""
                  + (std::filesystem::canonical(directory.path()) / "./brazilian").string()
                  + "\": o arquivo não existe.");
}

TEST(BancoPalavras, InvalidUtf8NamesTheLineAndTheByteOffset)
{
    // The two cut sequences differ in what cuts them: the end of the file, or an LF where a
    // continuation byte is due. In the Latin-1 row, 6 bytes for "sabia" with its line end and 4
    // for "sabi" put the bad byte at 10.
    const struct {
        const char* name;
        std::string list;
        int line;
        int offset;
    } cases[] = {
        {"overlong two-byte slash", "ok\n\xC0\xAF\n", 2, 3},
        {"overlong three-byte slash", "ok\nab\xE0\x80\xAF", 2, 5},
        {"overlong four-byte euro", "terra\n\xF0\x82\x82\xAC\n", 2, 6},
        {"surrogate half", "\xED\xA0\x80\n", 1, 0},
        {"above U+10FFFF", "a\n\xF4\x90\x80\x80", 2, 2},
        {"sequence cut by the end of the file", "casa\r\nm\xE2\x82", 2, 7},
        {"sequence cut by a line end", "casa\n\xE2\x82\nmesa", 2, 5},
        {"stray continuation byte", "a\x80", 1, 1},
        {"byte never used in UTF-8", "a\rb\r\xFF", 3, 4},
        {"Latin-1 instead of UTF-8", "sabia\nsabi\xE1\n", 2, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchDirectory directory;
        const std::string path = directory.write("brazilian", c.list);
        EXPECT_EQ(failureOf([&] { BancoPalavras bank(path); }),
                  "A lista de palavras \"" + path + "\" não está em UTF-8 válido: linha "
                      + std::to_string(c.line) + ", byte " + std::to_string(c.offset)
                      + " contado do início do arquivo.");
    }
}

TEST(BancoPalavras, NoWordOfTheLengthNamesTheLengthAndThePath)
{
    const ScratchDirectory directory;
    // The lines have 3, 6 and 0 characters. "árvore" takes seven bytes but counts as six, and the
    // blank line gives length 0 a word.
    const std::string path = directory.write("brazilian", "sol\nárvore\n\n");
    BancoPalavras bank(path);
    // 5 lies between lengths that exist, while -1 and 100 lie outside their range; a length out of
    // range must lead to the same message, not to an access out of bounds.
    for (const int length : {5, -1, 100}) {
        EXPECT_EQ(failureOf([&] { bank.getRandomWord(length); }),
                  "A lista de palavras \"" + path + "\" não tem nenhuma palavra de " + std::to_string(length)
                      + " caracteres, então nenhuma partida pode começar.");
    }
    // A failed draw leaves the bank usable for other lengths.
    EXPECT_EQ(bank.getRandomWord(3), "sol");
}

// A line end closes a line and does not open another, so "sol\n" is one line and an empty file has
// none. A list with a real blank line, such as "sol\n  \n", does hold the empty word.
TEST(BancoPalavras, LineEndAtTheEndOfTheFileAddsNoEmptyLine)
{
    for (const char* list : {"", "sol\n", "sol\r\n", "sol\r"}) {
        SCOPED_TRACE(list);
        const ScratchDirectory directory;
        BancoPalavras bank(directory.write("brazilian", list));
        EXPECT_EQ(bank.verifyWord(""), std::nullopt);
        // The empty word has to be absent from the draw as well as from the lookup; any error text
        // will do here, since its wording is checked elsewhere.
        EXPECT_FALSE(failureOf([&] { bank.getRandomWord(0); }).empty());
    }
}

// A list this large loads in pieces side by side; what it holds must not
// depend on where the pieces meet.
TEST(BancoPalavras, LargeListGivesTheSameAnswersWhateverItsLineEnds)
{
    const std::string shipped = shippedList();
    // Lines whose list form is longer than the line, at the very start where
    // there is no room to spare, and words folding alike far apart.
    std::string lengthening;
    // Each line holds six U+0130, 12 bytes that become 18 in lower case, so these 50 lines need
    // 300 bytes more than they occupy.
    for (int i = 0; i < 50; ++i)
        lengthening += "\u0130\u0130\u0130\u0130\u0130\u0130\n";
    // "sabia" opens the list and "sábia" stands near its end, so the later one must win even if
    // different pieces hold them. "zzzzz" is the last line and shows that the list is read to its
    // end.
    const std::string list = "sabia\n" + lengthening + shipped + "sábia\nzzzzz\n";
    const std::vector<std::string> entries = {"sabia", "orgao", "casa", "zzzzz", "iiiiii", "abacaxi", "qqqqq"};

    const ScratchDirectory directory;
    std::vector<std::optional<std::string>> answers;
    for (const char* line_end : {"\n", "\r\n", "\r"}) {
        // line_end[1] tells the last two apart: it is LF in "\r\n" and the terminating zero in
        // "\r".
        SCOPED_TRACE(std::string("line end ") + (line_end[0] == '\n' ? "LF" : line_end[1] ? "CR LF" : "CR"));
        BancoPalavras bank(directory.write("brazilian", withLineEnds(list, line_end)));
        std::vector<std::optional<std::string>> found;
        for (const std::string& entry : entries)
            found.push_back(bank.verifyWord(entry));
        // These fixed expectations hold in every round; without them, three rounds that are wrong
        // in the same way would still agree with one another.
        EXPECT_EQ(found[0], "sábia");
        EXPECT_EQ(found[3], "zzzzz");
        EXPECT_EQ(found[4], "i\u0307i\u0307i\u0307i\u0307i\u0307i\u0307");
        EXPECT_EQ(found[6], std::nullopt);
        // The LF round comes first and supplies the reference, so the comparison below tests
        // something from the second round on.
        if (answers.empty())
            answers = found;
        EXPECT_EQ(found, answers);
    }
}

TEST(BancoPalavras, LargeListReportsTheFirstInvalidByteByItsLine)
{
    const std::string shipped = shippedList();
    // This has to equal the number of lines in the shipped list, and has to be updated with it,
    // because the expected line numbers count on from here.
    const std::size_t lines = 275502;
    // In the first row "ok\n" and "bad" put 6 bytes between the end of the shipped list and the
    // bad byte, on the second line after it. The second row has a bad byte in each half, and the
    // earlier one must be reported whichever piece comes upon its own first.
    const struct {
        const char* name;
        std::string list;
        std::size_t line;
        std::size_t offset;
    } cases[] = {
        {"near the end", shipped + "ok\nbad\xC3\n", lines + 2, shipped.size() + 6},
        {"first of two", shipped + "bad\xFF\n" + shipped + "bad\xFF\n", lines + 1, shipped.size() + 3},
        {"at the start", "\xFF\n" + shipped, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchDirectory directory;
        const std::string path = directory.write("brazilian", c.list);
        EXPECT_EQ(failureOf([&] { BancoPalavras bank(path); }),
                  "A lista de palavras \"" + path + "\" não está em UTF-8 válido: linha " + std::to_string(c.line)
                      + ", byte " + std::to_string(c.offset) + " contado do início do arquivo.");
    }
}

// Each bound is met while reading: a long line is refused where it is found,
// a list too large before any of it is read or, when it grows as it is read,
// one byte past the bound.
TEST(BancoPalavras, RefusesListsBeyondItsBoundsNamingTheBound)
{
    // 2^23 is 8,388,608, and each LF ends an empty line, so this list lies exactly on the bound.
    // Adding "terra" without a line end makes one line more.
    const std::string many_lines(std::size_t{1} << 23, '\n');
    std::string beyond_latin1; // 32 lines of 1,024 bytes that ICU takes
    // U+0101 takes two bytes, so 512 of them fill a line of 1,024, and every 512th is followed by
    // the LF. The 32 lines make 32 KiB without their line ends, and the list loads although those
    // come on top.
    for (int i = 0; i < 32 * 512; ++i)
        beyond_latin1 += i % 512 == 511 ? "\u0101\n" : "\u0101";
    // Lengths are bytes of the raw line without its line end. The leading \v is trimmed from the
    // word but still counts, 1 + 1024 = 1,025, and the Latin-1 row has 1000 + 21 + 2 * 2 = 1,025.
    const struct {
        const char* name;
        std::string list;
        std::string problem; // empty: the list loads
    } cases[] = {
        {"line of 1,024 bytes", "terra\n" + std::string(1024, 'a') + "\n", ""},
        {"line of 1,025 bytes", "terra\n" + std::string(1025, 'a') + "\n",
         "a linha 2 tem 1.025 bytes; a lista traz uma palavra por linha."},
        {"white space at the start takes no room, yet counts", "terra\n\v" + std::string(1024, 'r') + "\n",
         "a linha 2 tem 1.025 bytes; a lista traz uma palavra por linha."},
        {"long Latin-1 line", "terra\r\nletra\r\n" + std::string(1000, 'a') + std::string(21, 'e') + "\u00e9\u00e9\r\n",
         "a linha 3 tem 1.025 bytes; a lista traz uma palavra por linha."},
        {"long line beyond Latin-1", "terra\nletra\n" + [] {
             // The row needs 524,288 copies of a two-byte character, 1,048,576 bytes, which the
             // string constructor that repeats a single char cannot build. The message must give
             // this full length, not just the point where the bound was passed.
             std::string line;
             for (int i = 0; i < 524288; ++i)
                 line += "\u0101";
             return line;
         }(), "a linha 3 tem 1.048.576 bytes; a lista traz uma palavra por linha."},
        {"32 KiB of lines beyond Latin-1", beyond_latin1, ""},
        {"more than 32 KiB of lines beyond Latin-1", beyond_latin1 + "terra\n\u0101\n",
         "ela tem palavras demais com letras fora do ASCII e do Latin-1; no máximo 32 KiB dessas linhas é o esperado."},
        {"8,388,608 lines", many_lines, ""},
        {"8,388,609 lines", many_lines + "terra", "é grande demais: uma lista de no máximo 8.388.608 linhas é o esperado."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ScratchDirectory directory;
        const std::string path = directory.write("brazilian", c.list);
        const std::string failure = failureOf([&] { BancoPalavras bank(path); });
        if (c.problem.empty()) {
            EXPECT_EQ(failure, "");
        } else {
            // The messages begin differently, so the test looks for the part they share, the path
            // in quotes, and then for the problem.
            EXPECT_NE(failure.find("lista de palavras \"" + path + "\""), std::string::npos) << failure;
            EXPECT_NE(failure.find(c.problem), std::string::npos) << failure;
        }
    }
}

TEST(BancoPalavras, RefusesAListOver64MiBWithoutReadingIt)
{
    const ScratchDirectory directory;
    const std::string sparse = directory.write("brazilian", "terra\n");
    // Extending the file with truncate gives it one byte more than 64 MiB without writing them;
    // the added range reads as zeros.
    ASSERT_EQ(::truncate(sparse.c_str(), (off_t{64} << 20) + 1), 0);
    // Its size says 0, yet it reads on for gigabytes.
    for (const std::string& path : {sparse, std::string("/proc/self/pagemap")}) {
        EXPECT_EQ(failureOf([&] { BancoPalavras bank(path); }),
                  "A lista de palavras \"" + path + "\" é grande demais: uma lista de no máximo 64 MiB é o esperado.");
    }
}

// Memory that runs out while loading gives the word bank's message, not a
// bare std::bad_alloc. The sanitizers reserve address space of their own.
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QUELVO_SANITIZED 1
#endif
#endif
#if !defined(QUELVO_SANITIZED) && !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
// Leaves 4 MiB of address space beyond what the process has; the shipped
// list needs about 12.
void loadShippedListWithLittleMemory()
{
    std::ifstream status("/proc/self/statm");
    std::size_t pages = 0;
    // The first number in statm is the size of the virtual address space in pages, the quantity
    // that RLIMIT_AS bounds.
    status >> pages;
    // With 10,000 pages of 4,096 bytes, for example, the bound is 40,960,000 + 4,194,304 =
    // 45,154,304 bytes. The bound has to be relative, because a fixed one could lie below what the
    // process already uses.
    const rlim_t bound = pages * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (rlim_t{4} << 20);
    const rlimit limit{bound, bound};
    ::setrlimit(RLIMIT_AS, &limit);
    // The death test matches its pattern against what the child writes to stderr, so the message
    // has to go there.
    std::fputs(failureOf([] { BancoPalavras bank(QUELVO_SHIPPED_WORD_LIST); }).c_str(), stderr);
    std::exit(0);
}

// GoogleTest runs suites whose names end in DeathTest before the others, so the child is started
// before other tests can have started threads.
TEST(BancoPalavrasDeathTest, MemoryRunningOutNamesTheFile)
{
    // The statement runs in a child process, so the lowered limit does not reach the other tests.
    // The expected text is a regular expression, hence the escaped full stop at its end.
    EXPECT_EXIT(loadShippedListWithLittleMemory(), ::testing::ExitedWithCode(0),
                "Não há memória suficiente para carregar a lista de palavras \"" QUELVO_SHIPPED_WORD_LIST "\"\\.");
}
#endif
