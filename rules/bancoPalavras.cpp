#include "bancoPalavras.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <filesystem>
#include <new>
#include <random>
#include <stdexcept>
#include <system_error>

#include <unicode/utf8.h>

#include "gameNumbers.h"
#include "lineWindow.h"
#include "randomGenerator.h"
#include "regularFile.h"
#include "wordForms.h"

namespace {

// The shipped list is 3 MB with 275,502 lines of at most a few dozen bytes;
// these bounds keep a hostile file from hanging the game or exhausting
// memory, and keep word numbers and offsets within 32 bits.
constexpr std::size_t most_list_bytes = std::size_t{64} << 20;
constexpr std::size_t most_lines = std::size_t{1} << 23;
constexpr std::size_t longest_line = 1024;
// ICU folds a line beyond ASCII and Latin-1 in 10 to 50 µs a byte (Han
// script, the slowest measured), so this much of them takes at most about
// 1.6 s; the shipped list has none, nor has it in decomposed form, whose
// combining accents take the shortcut.
constexpr std::size_t most_unusual_bytes = std::size_t{32} << 10;
// The hidden words' length, whose words are sorted out while reading.
constexpr std::size_t play_length = game::word_length;
// Room for the words at the outset: the shipped list's lines average 10.9
// bytes, so a list of Portuguese words seldom needs more, and the room kept
// beyond the words stays small.
constexpr std::size_t bytes_per_line_expected = 10;
// The folded_bytes of a word that ICU folds, whose form goes straight into
// the index of its length; no line within the bounds folds this long.
constexpr std::uint16_t folded_by_icu = 0xFFFF;

std::string shownPath(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

// 8388608 as "8.388.608", as Portuguese writes it.
std::string withThousands(std::size_t number)
{
    std::string digits = std::to_string(number);
    for (std::size_t i = digits.size(); i > 3; i -= 3)
        digits.insert(i - 3, 1, '.');
    return digits;
}

// Every message that loading and drawing give, in one place, in the
// players' Portuguese: the game shows them in a dialog.
std::runtime_error unreadable(const std::string& path, const std::string& reason)
{
    return std::runtime_error("Não foi possível ler a lista de palavras \"" + path + "\": " + reason + ".");
}

std::runtime_error tooLarge(const std::string& path, const std::string& bound)
{
    return std::runtime_error("A lista de palavras \"" + path + "\" é grande demais: uma lista de no máximo "
                              + bound + " é o esperado.");
}

std::runtime_error lineTooLong(const std::string& path, std::size_t line, std::size_t line_bytes)
{
    return std::runtime_error("Não é possível usar a lista de palavras \"" + path + "\": a linha " + withThousands(line)
                              + " tem " + withThousands(line_bytes) + " bytes; a lista traz uma palavra por linha.");
}

std::runtime_error tooManyUnusual(const std::string& path)
{
    return std::runtime_error("Não é possível usar a lista de palavras \"" + path
                              + "\": ela tem palavras demais com letras fora do ASCII e do Latin-1; no máximo "
                                "32 KiB dessas linhas é o esperado.");
}

std::runtime_error notUtf8(const std::string& path, std::size_t line, std::size_t offset)
{
    return std::runtime_error("A lista de palavras \"" + path + "\" não está em UTF-8 válido: linha "
                              + std::to_string(line) + ", byte " + std::to_string(offset)
                              + " contado do início do arquivo.");
}

std::runtime_error noWordOf(const std::string& path, int length)
{
    return std::runtime_error("A lista de palavras \"" + path + "\" não tem nenhuma palavra de "
                              + std::to_string(length) + " caracteres, então nenhuma partida pode começar.");
}

std::runtime_error outOfMemory(const std::string& path)
{
    return std::runtime_error("Não há memória suficiente para carregar a lista de palavras \"" + path + "\".");
}

// Where in `line` the first sequence that is not UTF-8 starts, if any.
std::optional<std::size_t> firstInvalidUtf8(std::string_view line)
{
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(line.data());
    const auto length = static_cast<std::int32_t>(line.size());
    for (std::int32_t i = 0; i < length;) {
        const std::int32_t sequence_start = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c < 0)
            return static_cast<std::size_t>(sequence_start);
    }
    return std::nullopt;
}

// Where the line after the one ending at `end` starts: past an LF, a CR, or
// a CR LF.
std::size_t lineAfter(std::string_view text, std::size_t end)
{
    if (end >= text.size())
        return text.size();
    const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    return end + (crlf ? 2 : 1);
}

// Room in a full container for what the rest will likely bring, judged by
// the share read so far, from a quarter more up to twice as much: a list of
// five-letter words took 1.09 times its heap bound while the containers
// doubled, 0.93 times this way. `extra` is room that an append takes for a
// moment. A copy, since std::string's reserve would at least double.
template <typename Items>
void makeRoom(Items& items, std::size_t extra, std::size_t read, std::size_t total)
{
    const std::size_t size = items.size();
    if (size + extra <= items.capacity())
        return;
    const std::size_t expected = size * total / read;
    Items larger;
    larger.reserve(std::max(size + extra, std::clamp(expected + expected / 32, size + size / 4, 2 * size)));
    larger = items;
    items.swap(larger);
}

} // namespace

BancoPalavras::BancoPalavras(const std::string& path)
    : file_path(shownPath(path))
{
    try {
        RegularFile file = RegularFile::read(file_path, most_list_bytes);
        if (file.refusal() == RegularFile::Refusal::too_large)
            throw tooLarge(file_path, "64 MiB");
        if (file.refusal() != RegularFile::Refusal::none)
            throw unreadable(file_path, file.reason());
        const std::size_t size = file.bytes().size();
        load(file.release(), size);
    } catch (const std::bad_alloc&) {
        throw outOfMemory(file_path);
    }
}

BancoPalavras::BancoPalavras(std::string_view list, std::string name)
    : file_path(std::move(name))
{
    try {
        if (list.size() > most_list_bytes)
            throw tooLarge(file_path, "64 MiB");
        RegularFile::Bytes bytes = RegularFile::allocate(list.size() + 1);
        list.copy(bytes.get(), list.size());
        load(std::move(bytes), list.size());
    } catch (const std::bad_alloc&) {
        throw outOfMemory(file_path);
    }
}

void BancoPalavras::load(RegularFile::Bytes bytes, std::size_t size)
{
    text = std::move(bytes);
    text_size = size;
    text[size] = '\n'; // ends the last line, so that the shortcut needs no bound
    const std::size_t unusual_lines = readLines();
    // A list of lines longer than expected keeps room beyond its words.
    if (words.capacity() > words.size() + words.size() / 4)
        words.shrink_to_fit();
    foldUnusualWords(unusual_lines);
    placeForms(folded_indexes[play_length], play_length);
}

// What the pass carries from line to line.
struct BancoPalavras::Pass {
    FoldedIndex& five;
    std::vector<std::uint32_t>& five_characters;
    std::size_t unusual_bytes = 0;
    std::size_t unusual_lines = 0;
    std::string list_form;
};

// The folded form of a word of five-letter play, whose line starts at
// `start`; out of the pass's loop, which it would crowd for one line in 20.
void BancoPalavras::setAsideForPlay(FoldedIndex& five, std::uint32_t word, std::size_t start)
{
    makeRoom(five.forms, 2 * play_length, start + 1, text_size);
    makeRoom(five.words, 1, start + 1, text_size);
    WordForms::appendFoldedForm(listForm(word), five.forms);
    five.words.push_back(word);
}

void BancoPalavras::setAsideForPlay(Pass& pass, std::uint32_t word, std::size_t start, bool folded_for_play,
                                    bool drawn_in_play)
{
    if (folded_for_play)
        setAsideForPlay(pass.five, word, start);
    if (drawn_in_play) {
        makeRoom(pass.five_characters, 1, start + 1, text_size);
        pass.five_characters.push_back(word);
    }
}

void BancoPalavras::refuseMoreLines() const
{
    throw tooLarge(file_path, withThousands(most_lines) + " linhas");
}

inline std::uint32_t BancoPalavras::nextWord() const
{
    if (words.size() == most_lines) [[unlikely]]
        refuseMoreLines();
    return static_cast<std::uint32_t>(words.size());
}

// A line that needs no change, whose forms are the line itself and its
// folded form. Inline, all but the words of five-letter play: as a call of
// its own it took 1.14 times the plain C floor's time against 1.11, and
// inline with them 1.16.
[[gnu::always_inline]] inline void BancoPalavras::keepWord(Pass& pass, std::size_t start, std::size_t line_bytes,
                                                           std::size_t characters, std::size_t folded_bytes)
{
    const std::uint32_t word = nextWord();
    // An empty word may start anywhere inside the text (see readLine).
    words.push_back({line_bytes == 0 ? 0 : static_cast<std::uint32_t>(start), static_cast<std::uint16_t>(line_bytes),
                     static_cast<std::uint16_t>(folded_bytes)});
    if (folded_bytes == play_length || characters == play_length) [[unlikely]]
        setAsideForPlay(pass, word, start, folded_bytes == play_length, characters == play_length);
}

// Any line, lower-cased where it lies by the Latin-1 shortcuts or, after a
// check, by ICU (marked unlikely: 1.15 times the floor without, 1.10 with).
// Returns where the next line starts.
std::size_t BancoPalavras::readLine(Pass& pass, std::size_t start)
{
    const std::string_view all(text.get(), text_size);
    char* const at = text.get() + start;
    const LineWindow::Plain plain
        = text_size + 1 - start >= LineWindow::bytes ? LineWindow::plainLine(at) : LineWindow::Plain{};
    if (plain.taken) {
        keepWord(pass, start, plain.bytes, plain.characters, plain.folded_bytes);
        return lineAfter(all, start + plain.bytes);
    }
    const std::uint32_t word = nextWord();
    const std::size_t line = word + std::size_t{1};
    std::size_t line_bytes = 0;
    std::size_t characters = 0;
    if (const auto latin1 = WordForms::lowerLatin1Line(at)) {
        line_bytes = latin1->line_bytes;
        if (line_bytes > longest_line)
            throw lineTooLong(file_path, line, line_bytes);
        characters = latin1->characters;
        // An empty word on a last line of white space would start at the
        // text's end, where the words kept beside the text begin; it may
        // start anywhere inside the text instead.
        const std::size_t list_start = latin1->list_bytes == 0 ? 0 : start + latin1->list_start;
        words.push_back({static_cast<std::uint32_t>(list_start), static_cast<std::uint16_t>(latin1->list_bytes),
                         static_cast<std::uint16_t>(latin1->folded_bytes)});
        if (latin1->folded_bytes == play_length)
            setAsideForPlay(pass.five, word, start);
    } else [[unlikely]] {
        line_bytes = std::min(all.find_first_of("\n\r", start), text_size) - start;
        if (line_bytes > longest_line)
            throw lineTooLong(file_path, line, line_bytes);
        const std::string_view line_text = all.substr(start, line_bytes);
        if (const auto bad = firstInvalidUtf8(line_text))
            throw notUtf8(file_path, line, start + *bad);
        pass.unusual_bytes += line_bytes;
        if (pass.unusual_bytes > most_unusual_bytes)
            throw tooManyUnusual(file_path);
        ++pass.unusual_lines;
        pass.list_form.clear();
        WordForms::appendListFormIcu(line_text, pass.list_form);
        // Over the line unless lower-casing lengthened it ("İ" becomes
        // "i̇"): a copy of 5,461 lines of two Han characters took 61 KB.
        std::size_t list_start = start;
        if (pass.list_form.size() <= line_bytes) {
            pass.list_form.copy(text.get() + start, pass.list_form.size());
        } else {
            list_start = text_size + unusual_list_forms.size();
            makeRoom(unusual_list_forms, pass.list_form.size(), start + 1, text_size);
            unusual_list_forms += pass.list_form;
        }
        words.push_back({static_cast<std::uint32_t>(list_start), static_cast<std::uint16_t>(pass.list_form.size()),
                         folded_by_icu});
        characters = WordForms::countCharacters(pass.list_form);
    }
    if (characters == play_length) {
        makeRoom(pass.five_characters, 1, start + 1, text_size);
        pass.five_characters.push_back(word);
    }
    return lineAfter(all, start + line_bytes);
}

// The one pass, a block of 64 bytes at a time: the line feeds of a block
// give its lines, each line of plain ASCII is kept as it stands, and any
// other line, a block with a CR and a line over 63 bytes go to readLine. The
// line ends are found apart from the lines, so that no line's start waits
// on the one before. In a fresh process, against the plain C floor (61
// rounds on one core): the bytewise pass alone 1.29 times its time, a
// window at each line's start 1.17, these blocks 1.11 (46.1 against 60.9
// million instructions for the whole probe; the keeping of each word out
// of line 1.14, forced inline 1.16).
std::size_t BancoPalavras::readLines()
{
    words.reserve(std::min(most_lines, text_size / bytes_per_line_expected + 1));
    Pass pass{folded_indexes[play_length], candidates[play_length], 0, 0, {}};
    for (std::size_t start = 0; start < text_size;) {
        if (text_size + 1 - start < LineWindow::block_bytes) {
            start = readLine(pass, start);
            continue;
        }
        const LineWindow::Block block = LineWindow::sortBlock(text.get() + start);
        if (block.carriage_returns != 0 || block.line_feeds == 0) {
            start = readLine(pass, start);
            continue;
        }
        std::size_t line_start = 0; // in the block
        for (std::uint64_t line_feeds = block.line_feeds; line_feeds != 0; line_feeds &= line_feeds - 1) {
            const auto line_end = static_cast<std::size_t>(std::countr_zero(line_feeds));
            const std::uint64_t line = (line_feeds - 1) & ~line_feeds & ~std::uint64_t{0} << line_start;
            if ((block.odd & line) == 0) {
                const std::size_t line_bytes = line_end - line_start;
                keepWord(pass, start + line_start, line_bytes, line_bytes, line_bytes);
            } else if (const LineWindow::Plain latin1 = LineWindow::blockLine(block, line_start, line_end);
                       latin1.taken) {
                keepWord(pass, start + line_start, latin1.bytes, latin1.characters, latin1.folded_bytes);
            } else {
                readLine(pass, start + line_start);
            }
            line_start = line_end + 1;
        }
        start += line_start;
    }
    return pass.unusual_lines;
}

// After the pass, so that a list with too many of them is refused before ICU
// spends any time on it. Each form goes into the index of its length, which
// the first call for that length completes; 40 bytes a word in a separate
// list of forms had 5,461 lines of two Han characters take 625 KB.
void BancoPalavras::foldUnusualWords(std::size_t unusual_lines)
{
    std::string folded;
    for (std::uint32_t word = 0, done = 1; done <= unusual_lines; ++word) {
        if (words[word].folded_bytes != folded_by_icu)
            continue;
        folded.clear();
        WordForms::appendFoldedForm(listForm(word), folded);
        FoldedIndex& index = folded_indexes[folded.size()];
        makeRoom(index.forms, folded.size(), done, unusual_lines);
        makeRoom(index.words, 1, done++, unusual_lines);
        index.forms += folded;
        index.words.push_back(word);
    }
}

// Of two words folding alike the later one in the file takes the slot,
// whatever order the forms came in.
void BancoPalavras::placeForms(FoldedIndex& index, std::size_t form_bytes) const
{
    const std::size_t count = index.words.size();
    index.table.assign(count + count / 2 + 1, 0);
    for (std::uint32_t form = 0; form < count; ++form) {
        const std::string_view key(index.forms.data() + form * form_bytes, form_bytes);
        std::size_t slot = (std::uint64_t{folded_hash(key)} * index.table.size()) >> 32;
        for (; index.table[slot] != 0; slot = slot + 1 == index.table.size() ? 0 : slot + 1) {
            const std::uint32_t placed = index.table[slot] - 1;
            if (std::memcmp(index.forms.data() + placed * form_bytes, key.data(), form_bytes) == 0)
                break;
        }
        if (index.table[slot] == 0 || index.words[index.table[slot] - 1] < index.words[form])
            index.table[slot] = form + 1;
    }
}

// Adds to the words that ICU folded each other word of that length, and
// only those: the pass counted every folded form's bytes.
const BancoPalavras::FoldedIndex& BancoPalavras::foldedIndex(std::size_t form_bytes) const
{
    FoldedIndex& index = folded_indexes[form_bytes];
    if (!index.table.empty())
        return index;
    // Sized first, so that the tables of every length together stay within
    // the folded forms and a few words a line. appendFoldedForm takes room
    // for a whole list form, at most twice the folded one, before it shrinks.
    const auto count = static_cast<std::size_t>(
        std::count_if(words.begin(), words.end(), [&](const Word& word) { return word.folded_bytes == form_bytes; }));
    if (count > 0)
        index.forms.reserve(index.forms.size() + (count + 1) * form_bytes);
    index.words.reserve(index.words.size() + count);
    for (std::uint32_t word = 0; word < words.size(); ++word) {
        if (words[word].folded_bytes == form_bytes) {
            WordForms::appendFoldedForm(listForm(word), index.forms);
            index.words.push_back(word);
        }
    }
    placeForms(index, form_bytes);
    return index;
}

const std::vector<std::uint32_t>& BancoPalavras::candidatesOf(std::size_t characters)
{
    if (const auto built = candidates.find(characters); built != candidates.end())
        return built->second;
    // Counted first, so that no room is kept beyond the words.
    const auto of_length = [&](std::uint32_t word) {
        return words[word].bytes >= characters && WordForms::countCharacters(listForm(word)) == characters;
    };
    std::size_t count = 0;
    for (std::uint32_t word = 0; word < words.size(); ++word)
        count += of_length(word) ? 1 : 0;
    std::vector<std::uint32_t> of_this_length;
    of_this_length.reserve(count);
    for (std::uint32_t word = 0; word < words.size(); ++word) {
        if (of_length(word))
            of_this_length.push_back(word);
    }
    return candidates.emplace(characters, std::move(of_this_length)).first->second;
}

std::string_view BancoPalavras::listForm(std::uint32_t word) const
{
    const std::size_t start = words[word].start;
    if (start < text_size)
        return {text.get() + start, words[word].bytes};
    return std::string_view(unusual_list_forms).substr(start - text_size, words[word].bytes);
}

std::string BancoPalavras::getRandomWord(int wordLen)
{
    if (wordLen < 0 || candidatesOf(static_cast<std::size_t>(wordLen)).empty())
        throw noWordOf(file_path, wordLen);
    const std::vector<std::uint32_t>& drawn = candidatesOf(static_cast<std::size_t>(wordLen));
    std::uniform_int_distribution<std::uint32_t> pick(0, static_cast<std::uint32_t>(drawn.size() - 1));
    return std::string(listForm(drawn[pick(RandomGenerator::engine())]));
}

std::optional<std::string> BancoPalavras::verifyWord(const std::string& word) const
{
    if (word.size() >= folded_by_icu)
        return std::nullopt;
    const FoldedIndex& index = foldedIndex(word.size());
    std::size_t slot = (std::uint64_t{folded_hash(word)} * index.table.size()) >> 32;
    for (; index.table[slot] != 0; slot = slot + 1 == index.table.size() ? 0 : slot + 1) {
        const std::uint32_t form = index.table[slot] - 1;
        if (std::string_view(index.forms).substr(form * word.size(), word.size()) == word)
            return std::string(listForm(index.words[form]));
    }
    return std::nullopt;
}
