#include "bancoPalavras.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <numeric>
#include <random>
#include <stdexcept>
#include <system_error>

#include <unicode/utf8.h>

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
// Lower-casing lengthens a line by half at most (U+0130 becomes two
// characters), so this much room takes any line's list form.
constexpr std::size_t list_form_room = 2 * longest_line;
constexpr std::size_t cleared_ahead = std::size_t{64} << 10;
// A slot of the folded index: word number plus one below, hash bits above.
constexpr unsigned slot_word_bits = 24;
constexpr std::uint32_t slot_word_mask = (std::uint32_t{1} << slot_word_bits) - 1;
static_assert(most_lines < slot_word_mask);
constexpr std::size_t prefetch_distance = 16;

std::string shownPath(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

// 8388608 as "8,388,608".
std::string withThousands(std::size_t number)
{
    std::string digits = std::to_string(number);
    for (std::size_t i = digits.size(); i > 3; i -= 3)
        digits.insert(i - 3, 1, ',');
    return digits;
}

std::runtime_error tooLarge(const std::string& path, const std::string& bound)
{
    return std::runtime_error("The word list \"" + path + "\" is too large: a word list of at most "
                              + bound + " is expected.");
}

std::runtime_error outOfMemory(const std::string& path)
{
    return std::runtime_error("There is not enough memory to load the word list \"" + path + "\".");
}

RegularFile readWholeFile(const std::string& path)
{
    RegularFile file = RegularFile::read(path, most_list_bytes);
    if (file.refusal() == RegularFile::Refusal::too_large)
        throw tooLarge(path, "64 MiB");
    if (file.refusal() != RegularFile::Refusal::none)
        throw std::runtime_error("Cannot read the word list \"" + path + "\": " + file.reason() + ".");
    return file;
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

std::uint32_t slotValue(std::uint32_t hash, std::uint32_t word)
{
    return hash << slot_word_bits | (word + 1);
}

std::uint32_t slotWord(std::uint32_t slot)
{
    return (slot & slot_word_mask) - 1;
}

bool sameHashBits(std::uint32_t slot, std::uint32_t hash)
{
    return (slot ^ slotValue(hash, 0)) >> slot_word_bits == 0;
}

} // namespace

BancoPalavras::BancoPalavras(const std::string& path)
    : file_path(shownPath(path))
{
    try {
        load(readWholeFile(file_path).bytes());
    } catch (const std::bad_alloc&) {
        throw outOfMemory(file_path);
    }
}

BancoPalavras::BancoPalavras(std::string_view text, std::string name)
    : file_path(std::move(name))
{
    try {
        load(text);
    } catch (const std::bad_alloc&) {
        throw outOfMemory(file_path);
    }
}

BancoPalavras::~BancoPalavras() = default;

// The hashes go as soon as they have served, so that the peak stays near
// the text, the list forms and a few words a line.
void BancoPalavras::load(std::string_view text)
{
    std::vector<std::uint32_t> hashes;
    std::vector<std::uint16_t> lengths;
    readLines(text, hashes, lengths);
    word_starts.shrink_to_fit();
    buildFoldedIndex(hashes);
    std::vector<std::uint32_t>().swap(hashes);
    buildCandidates(lengths);
}

// Each line is taken by the Latin-1 shortcut, which also finds its end, or
// else checked and given to ICU.
void BancoPalavras::readLines(std::string_view text, std::vector<std::uint32_t>& hashes,
                              std::vector<std::uint16_t>& lengths)
{
    // A list form is never longer than its line unless ICU lengthened it.
    // The room is cleared a little at a time, just ahead of use.
    word_list.reserve(text.size() + list_form_room);
    std::size_t list_bytes = 0;
    std::string folded(longest_line, '\0');
    std::string icu_list;
    std::string icu_folded;
    word_starts.assign(1, 0);
    for (std::size_t start = 0, line = 1; start < text.size(); ++line) {
        if (line > most_lines)
            throw tooLarge(file_path, withThousands(most_lines) + " lines");
        if (word_list.size() < list_bytes + list_form_room)
            word_list.resize(list_bytes + list_form_room + cleared_ahead);
        char* const list_out = word_list.data() + list_bytes;
        std::size_t line_bytes = 0;
        if (const auto written = WordForms::writeLatin1Line(text.substr(start), list_out,
                                                            folded.data(), longest_line)) {
            line_bytes = written->line_bytes; // white space trimmed off took no room
            refuseLongLine(line, line_bytes);
            list_bytes += written->list_bytes;
            hashes.push_back(folded_hash(std::string_view(folded.data(), written->folded_bytes)));
            lengths.push_back(static_cast<std::uint16_t>(written->characters));
        } else {
            line_bytes = std::min(text.find_first_of("\n\r", start), text.size()) - start;
            const std::string_view line_text = text.substr(start, line_bytes);
            refuseLongLine(line, line_bytes);
            if (const auto bad = firstInvalidUtf8(line_text))
                throw std::runtime_error("The word list \"" + file_path + "\" is not valid UTF-8: line "
                                         + std::to_string(line) + ", byte offset "
                                         + std::to_string(start + *bad) + " from the start of the file.");
            icu_list.clear();
            icu_folded.clear();
            const std::size_t characters = WordForms::appendForms(line_text, icu_list, icu_folded);
            icu_list.copy(list_out, icu_list.size());
            list_bytes += icu_list.size();
            hashes.push_back(folded_hash(icu_folded));
            lengths.push_back(static_cast<std::uint16_t>(characters));
        }
        word_starts.push_back(static_cast<std::uint32_t>(list_bytes));
        start = lineAfter(text, start + line_bytes);
    }
    word_list.resize(list_bytes);
}

void BancoPalavras::refuseLongLine(std::size_t line, std::size_t line_bytes) const
{
    if (line_bytes > longest_line)
        throw std::runtime_error("Cannot use the word list \"" + file_path + "\": line " + withThousands(line)
                                 + " is " + withThousands(line_bytes) + " bytes long; the list holds one word a line.");
}

// Words are placed in file order, so a later word folding alike takes the
// slot of an earlier one.
void BancoPalavras::buildFoldedIndex(const std::vector<std::uint32_t>& hashes)
{
    folded_index.assign(hashes.size() + hashes.size() / 2 + 1, 0);
    std::string stored_scratch;
    std::string placed_scratch;
    for (std::uint32_t word = 0; word < hashes.size(); ++word) {
        // The slots are met in no order: asking for one a few words ahead
        // hides most of the wait for memory.
        if (word + prefetch_distance < hashes.size())
            __builtin_prefetch(folded_index.data() + slotOf(hashes[word + prefetch_distance]));
        const std::uint32_t hash = hashes[word];
        std::size_t slot = slotOf(hash);
        for (; folded_index[slot] != 0; slot = nextSlot(slot)) {
            const std::uint32_t stored = slotWord(folded_index[slot]);
            if (sameHashBits(folded_index[slot], hash)
                && (listForm(stored) == listForm(word)
                    || foldedForm(stored, stored_scratch) == foldedForm(word, placed_scratch)))
                break;
        }
        folded_index[slot] = slotValue(hash, word);
    }
}

// A counting sort by length keeps file order within each length.
void BancoPalavras::buildCandidates(const std::vector<std::uint16_t>& lengths)
{
    const std::size_t longest = lengths.empty() ? 0 : *std::max_element(lengths.begin(), lengths.end());
    length_starts.assign(longest + 2, 0);
    for (const std::uint16_t length : lengths)
        ++length_starts[length + std::size_t{1}];
    std::partial_sum(length_starts.begin(), length_starts.end(), length_starts.begin());
    std::vector<std::uint32_t> next(length_starts.begin(), length_starts.end() - 1);
    candidates.resize(lengths.size());
    for (std::uint32_t word = 0; word < lengths.size(); ++word)
        candidates[next[lengths[word]]++] = word;
}

// The hash scaled onto the table's size, by its high bits; the slot keeps
// its low bits.
std::size_t BancoPalavras::slotOf(std::uint32_t hash) const
{
    return static_cast<std::size_t>((std::uint64_t{hash} * folded_index.size()) >> 32);
}

std::size_t BancoPalavras::nextSlot(std::size_t slot) const
{
    return slot + 1 == folded_index.size() ? 0 : slot + 1;
}

std::string_view BancoPalavras::listForm(std::uint32_t word) const
{
    return std::string_view(word_list).substr(word_starts[word], word_starts[word + 1] - word_starts[word]);
}

std::string_view BancoPalavras::foldedForm(std::uint32_t word, std::string& scratch) const
{
    scratch.clear();
    WordForms::appendFoldedForm(listForm(word), scratch);
    return scratch;
}

std::string BancoPalavras::getRandomWord(int wordLen)
{
    const auto length = static_cast<std::size_t>(wordLen);
    if (wordLen < 0 || length + 1 >= length_starts.size() || length_starts[length] == length_starts[length + 1])
        throw std::runtime_error("The word list \"" + file_path + "\" has no word of "
                                 + std::to_string(wordLen) + " characters, so no match can start.");
    std::uniform_int_distribution<std::uint32_t> pick(length_starts[length], length_starts[length + 1] - 1);
    return std::string(listForm(candidates[pick(RandomGenerator::engine())]));
}

std::optional<std::string> BancoPalavras::verifyWord(const std::string& word) const
{
    const std::uint32_t hash = folded_hash(word);
    std::string scratch;
    for (std::size_t slot = slotOf(hash); folded_index[slot] != 0; slot = nextSlot(slot)) {
        const std::uint32_t stored = slotWord(folded_index[slot]);
        if (sameHashBits(folded_index[slot], hash) && foldedForm(stored, scratch) == word)
            return std::string(listForm(stored));
    }
    return std::nullopt;
}
