#include "bancoPalavras.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <system_error>

#include <sys/stat.h>

#include <unicode/utf8.h>

#include "randomGenerator.h"
#include "wordForms.h"

namespace {

// Word numbers and text offsets are 32-bit; a list this large is not a word
// list anyway.
constexpr std::size_t largest_list_bytes = std::size_t{1} << 30;
// Lengths below this are counted in an array; longer ones are rare enough
// for a map.
constexpr std::uint32_t short_word_lengths = 64;
// While loading, word lengths are kept in a byte; this value stands for
// this length or more, counted again afterwards.
constexpr std::size_t long_word = 255;
constexpr std::size_t unlimited_room = std::numeric_limits<std::size_t>::max();
// The longest line that the shortcut takes; longer ones, which no real word
// list holds, go through ICU.
constexpr std::size_t shortcut_room = 4096;

std::string shownPath(const std::string& path)
{
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

std::runtime_error unreadable(const std::string& path, int error_number)
{
    return std::runtime_error("Cannot read the word list \"" + path + "\": "
                              + std::generic_category().message(error_number) + ".");
}

std::runtime_error tooLarge(const std::string& path)
{
    return std::runtime_error("The word list \"" + path
                              + "\" is too large: a word list of at most 1 GiB is expected.");
}

// The whole file in one read for a regular file; other kinds of file are
// read until their end.
std::string readWholeFile(const std::string& path)
{
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rbe"),
                                                               &std::fclose);
    if (!file)
        throw unreadable(path, errno);

    struct stat info {};
    std::size_t expected = 0;
    if (::fstat(::fileno(file.get()), &info) == 0 && S_ISREG(info.st_mode))
        expected = static_cast<std::size_t>(info.st_size);
    if (expected > largest_list_bytes)
        throw tooLarge(path);

    std::string text(expected + 1, '\0'); // one spare byte shows the end
    std::size_t filled = 0;
    for (;;) {
        if (filled == text.size()) {
            if (text.size() > largest_list_bytes)
                throw tooLarge(path);
            text.resize(text.size() * 2);
        }
        filled += std::fread(text.data() + filled, 1, text.size() - filled, file.get());
        if (std::ferror(file.get()))
            throw unreadable(path, errno);
        if (std::feof(file.get()))
            break;
    }
    text.resize(filled);
    return text;
}

// How many bytes of an 8-byte word equal `byte`, counted in parallel.
int countBytes(std::uint64_t word, unsigned char byte)
{
    constexpr std::uint64_t ones = 0x0101010101010101;
    constexpr std::uint64_t low_bits = 0x7F7F7F7F7F7F7F7F;
    const std::uint64_t x = word ^ (ones * byte); // a matching byte becomes 0
    const std::uint64_t zero_high_bits = ~(((x & low_bits) + low_bits) | x | low_bits);
    // Sums the eight flags, each 0 or 1, into the top byte (no popcount
    // instruction on plain x86-64).
    return static_cast<int>(((zero_high_bits >> 7) * ones) >> 56);
}

// LF and CR bytes, eight at a time: a plain loop over 3 MB shows in the
// load time.
std::size_t countLineEnds(std::string_view text)
{
    std::size_t count = 0;
    std::size_t i = 0;
    for (; i + sizeof(std::uint64_t) <= text.size(); i += sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + i, sizeof word);
        count += static_cast<std::size_t>(countBytes(word, '\n') + countBytes(word, '\r'));
    }
    for (; i < text.size(); ++i)
        count += text[i] == '\n' || text[i] == '\r' ? 1 : 0;
    return count;
}

// A hash of eight bytes at a time, inline and cheap for the short keys of a
// word list, with a final mix so that every bit depends on every byte.
std::uint32_t hashOf(std::string_view text)
{
    constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15;
    std::uint64_t hash = text.size() * multiplier;
    std::size_t i = 0;
    auto mix = [&](std::uint64_t chunk) {
        hash = (hash ^ chunk) * multiplier;
        hash ^= hash >> 32;
    };
    for (; i + sizeof(std::uint64_t) <= text.size(); i += sizeof(std::uint64_t)) {
        std::uint64_t chunk = 0;
        std::memcpy(&chunk, text.data() + i, sizeof chunk);
        mix(chunk);
    }
    if (i < text.size()) {
        std::uint64_t chunk = 0; // the last bytes, in the same order as a full load
        for (std::size_t k = 0; i + k < text.size(); ++k)
            chunk |= std::uint64_t{static_cast<unsigned char>(text[i + k])} << (8 * k);
        mix(chunk);
    }
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCD;
    hash ^= hash >> 33;
    return static_cast<std::uint32_t>(hash);
}


// Where the line after the one ending at `end` starts: past an LF, a CR, or
// a CR LF; the text's size when there is none.
std::size_t lineAfter(std::string_view text, std::size_t end)
{
    if (end >= text.size())
        return text.size();
    const bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    return end + (crlf ? 2 : 1);
}

std::uint32_t narrow(std::size_t value)
{
    return static_cast<std::uint32_t>(value);
}

} // namespace

BancoPalavras::BancoPalavras(const std::string& path)
    : file_path(shownPath(path))
    , word_list(readWholeFile(file_path))
{
    const Loaded loaded = load();
    buildFoldedIndex(loaded.hashes);
    buildCandidates(loaded.lengths);
}

BancoPalavras::~BancoPalavras() = default;

// Splits the text at LF, CR and CR LF and keeps the list form of every line
// with the hash of its folded form. List forms are written over the text
// they come from: one is never longer than its line when the shortcut makes
// it. The shortcut writes in place only where it cannot reach the line it
// reads, since a line that it gives up on must be intact for ICU; near the
// start it writes to scratch space instead. Should a line that ICU handles
// outgrow the room in place, the unread text is moved aside and the line
// taken again.
BancoPalavras::Loaded BancoPalavras::load()
{
    std::string moved_text;
    std::string_view text = word_list;
    std::size_t text_offset = 0; // of text[0] in the file
    bool in_place = true;

    const std::size_t line_ends = countLineEnds(text);
    Loaded loaded;
    loaded.hashes.reserve(line_ends + 1);
    loaded.lengths.reserve(line_ends + 1);
    word_starts.reserve(line_ends + 2);
    word_starts.push_back(0);

    std::string list_scratch(shortcut_room, '\0');
    std::string folded_scratch(shortcut_room, '\0');
    std::size_t line_number = 1;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t list_end = word_starts.back();
        const bool direct = !in_place || start - list_end >= shortcut_room;
        char* const list_out = direct ? word_list.data() + list_end : list_scratch.data();
        std::size_t end = 0;
        if (const auto written = WordForms::writeLatin1Line(text.substr(start), list_out,
                                                            folded_scratch.data(), shortcut_room)) {
            if (!direct)
                std::memcpy(word_list.data() + list_end, list_out, written->list_bytes);
            word_starts.push_back(narrow(list_end + written->list_bytes));
            loaded.hashes.push_back(hashOf(std::string_view(folded_scratch.data(), written->folded_bytes)));
            loaded.lengths.push_back(static_cast<std::uint8_t>(std::min(written->characters, long_word)));
            end = start + written->line_bytes;
        } else {
            end = std::min(text.find_first_of("\n\r", start), text.size());
            const std::size_t room = in_place ? lineAfter(text, end) - list_end : unlimited_room;
            if (!addIcuLine(text.substr(start, end - start), room, line_number, text_offset + start,
                            loaded)) {
                moved_text.assign(text.substr(start));
                word_list.resize(list_end + moved_text.size());
                text = moved_text;
                text_offset += start;
                in_place = false;
                start = 0;
                continue;
            }
        }
        start = lineAfter(text, end);
        ++line_number;
    }
    word_list.resize(word_starts.back());
    return loaded;
}

bool BancoPalavras::addIcuLine(std::string_view line, std::size_t room, std::size_t line_number,
                               std::size_t offset, Loaded& loaded)
{
    checkUtf8(line, line_number, offset);
    std::string list_form;
    std::string folded;
    const std::size_t characters = WordForms::appendForms(line, list_form, folded);
    if (list_form.size() > room)
        return false;
    const std::size_t list_end = word_starts.back();
    constexpr std::size_t largest_offset = std::numeric_limits<std::uint32_t>::max();
    if (list_end + list_form.size() > largest_offset
        || icu_folded_forms.size() + folded.size() > largest_offset)
        throw tooLarge(file_path);
    // Out of place, word_list grows by what the line takes beyond its own
    // size, so that every later line still finds room.
    if (room == unlimited_room && list_form.size() > line.size())
        word_list.resize(word_list.size() + list_form.size() - line.size());
    list_form.copy(word_list.data() + list_end, list_form.size());
    word_starts.push_back(narrow(list_end + list_form.size()));
    if (icu_folded_starts.empty())
        icu_folded_starts.push_back(0);
    icu_folded_words.push_back(narrow(word_starts.size() - 2));
    icu_folded_forms += folded;
    icu_folded_starts.push_back(narrow(icu_folded_forms.size()));
    loaded.hashes.push_back(hashOf(folded));
    loaded.lengths.push_back(static_cast<std::uint8_t>(std::min(characters, long_word)));
    return true;
}

void BancoPalavras::checkUtf8(std::string_view line, std::size_t line_number,
                              std::size_t offset) const
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(line.data());
    const auto length = static_cast<int32_t>(line.size());
    for (int32_t i = 0; i < length;) {
        const int32_t sequence_start = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c < 0)
            throw std::runtime_error("The word list \"" + file_path + "\" is not valid UTF-8: line "
                                     + std::to_string(line_number) + ", byte offset "
                                     + std::to_string(offset + static_cast<std::size_t>(sequence_start))
                                     + " from the start of the file.");
    }
}

std::string_view BancoPalavras::listForm(std::uint32_t word) const
{
    return std::string_view(word_list).substr(word_starts[word],
                                              word_starts[word + 1] - word_starts[word]);
}

std::string_view BancoPalavras::foldedForm(std::uint32_t word, std::string& scratch) const
{
    const auto icu = std::lower_bound(icu_folded_words.begin(), icu_folded_words.end(), word);
    if (icu != icu_folded_words.end() && *icu == word) {
        const auto i = static_cast<std::size_t>(icu - icu_folded_words.begin());
        return std::string_view(icu_folded_forms)
            .substr(icu_folded_starts[i], icu_folded_starts[i + 1] - icu_folded_starts[i]);
    }
    scratch.clear();
    WordForms::appendFoldedForm(listForm(word), scratch);
    return scratch;
}

bool BancoPalavras::foldAlike(std::uint32_t first, std::uint32_t second, std::string& first_scratch,
                              std::string& second_scratch) const
{
    return listForm(first) == listForm(second)
        || foldedForm(first, first_scratch) == foldedForm(second, second_scratch);
}

std::uint32_t BancoPalavras::indexSlot(std::uint32_t hash, std::uint32_t word) const
{
    const unsigned tag_bits = 32 - slot_word_bits;
    const std::uint64_t tag = tag_bits == 0 ? 0 : hash >> (32 - tag_bits);
    return static_cast<std::uint32_t>((tag << slot_word_bits) | (word + std::uint64_t{1}));
}

bool BancoPalavras::sameTag(std::uint32_t slot, std::uint32_t hash) const
{
    return (std::uint64_t{indexSlot(hash, 0)} ^ slot) >> slot_word_bits == 0;
}

std::uint32_t BancoPalavras::slotWord(std::uint32_t slot) const
{
    const auto word_mask = static_cast<std::uint32_t>((std::uint64_t{1} << slot_word_bits) - 1);
    return (slot & word_mask) - 1;
}

// At most two thirds full, so every probe sequence meets an empty slot. The
// table is far larger than the processor's caches, so the slot of a word a
// few places ahead is fetched while the current one is placed. Text is
// compared only when a slot's tag matches, which is mostly for words that
// do fold alike.
void BancoPalavras::buildFoldedIndex(const std::vector<std::uint32_t>& hashes)
{
    const auto words = narrow(hashes.size());
    slot_word_bits = static_cast<unsigned>(std::bit_width(words));
    folded_index.assign(std::bit_ceil(std::max<std::size_t>(16, words + words / 2)), 0);
    const std::size_t mask = folded_index.size() - 1;
    constexpr std::uint32_t ahead = 16;
    std::string key_scratch;
    std::string other_scratch;
    for (std::uint32_t word = 0; word < words; ++word) {
        if (word + ahead < words)
            __builtin_prefetch(&folded_index[hashes[word + ahead] & mask], 1);
        const std::uint32_t hash = hashes[word];
        std::size_t slot = hash & mask;
        for (; folded_index[slot] != 0; slot = (slot + 1) & mask) {
            const std::uint32_t entry = folded_index[slot];
            if (sameTag(entry, hash) && foldAlike(slotWord(entry), word, key_scratch, other_scratch))
                break; // a later word replaces an earlier one
        }
        folded_index[slot] = indexSlot(hash, word);
    }
}

// A counting sort by length keeps file order within each length.
void BancoPalavras::buildCandidates(const std::vector<std::uint8_t>& short_lengths)
{
    const auto words = narrow(short_lengths.size());
    auto length_of = [&](std::uint32_t word) {
        const std::uint8_t length = short_lengths[word];
        return length == long_word ? narrow(WordForms::countCharacters(listForm(word))) : length;
    };
    std::array<std::uint32_t, short_word_lengths> short_counts{};
    std::map<std::uint32_t, std::uint32_t> long_counts;
    auto counter = [&](std::uint32_t length) -> std::uint32_t& {
        return length < short_word_lengths ? short_counts[length] : long_counts[length];
    };
    for (std::uint32_t word = 0; word < words; ++word)
        ++counter(length_of(word));

    std::uint32_t next = 0;
    auto open_range = [&](std::uint32_t length, std::uint32_t& count) {
        if (count == 0)
            return;
        candidate_lengths.push_back({length, next, next + count});
        const std::uint32_t begin = next;
        next += count;
        count = begin; // from here on, where the next word of this length goes
    };
    for (std::uint32_t length = 0; length < short_word_lengths; ++length)
        open_range(length, short_counts[length]);
    for (auto& [length, count] : long_counts)
        open_range(length, count);

    candidates.resize(words);
    for (std::uint32_t word = 0; word < words; ++word)
        candidates[counter(length_of(word))++] = word;
}

std::string BancoPalavras::getRandomWord(int wordLen)
{
    const auto found = std::lower_bound(
        candidate_lengths.begin(), candidate_lengths.end(), wordLen,
        [](const LengthRange& range, int length) {
            return static_cast<long long>(range.length) < length;
        });
    if (wordLen < 0 || found == candidate_lengths.end()
        || static_cast<long long>(found->length) != wordLen)
        throw std::runtime_error("The word list \"" + file_path + "\" has no word of "
                                 + std::to_string(wordLen)
                                 + " characters, so no match can start.");
    std::uniform_int_distribution<std::uint32_t> pick(found->begin, found->end - 1);
    return std::string(listForm(candidates[pick(RandomGenerator::engine())]));
}

std::optional<std::uint32_t> BancoPalavras::findFolded(std::string_view folded) const
{
    const std::uint32_t hash = hashOf(folded);
    const std::size_t mask = folded_index.size() - 1;
    std::string scratch;
    for (std::size_t slot = hash & mask; folded_index[slot] != 0; slot = (slot + 1) & mask) {
        const std::uint32_t entry = folded_index[slot];
        if (sameTag(entry, hash) && foldedForm(slotWord(entry), scratch) == folded)
            return slotWord(entry);
    }
    return std::nullopt;
}

std::optional<std::string> BancoPalavras::verifyWord(const std::string& word) const
{
    if (const auto found = findFolded(word))
        return std::string(listForm(*found));
    return std::nullopt;
}
