#include "bancoPalavras.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <future>
#include <limits>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
// A list loads in chunks of about this size, one thread each, at most one
// thread per processor and at most this many.
constexpr std::size_t chunk_bytes = std::size_t{256} << 10;
constexpr std::size_t most_threads = 8;
// From this many words on, the folded index is filled in regions, one
// thread each.
constexpr std::size_t parallel_index_words = std::size_t{1} << 16;

std::size_t threadsToUse()
{
    return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, most_threads);
}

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

std::runtime_error notRegular(const std::string& path)
{
    return std::runtime_error("Cannot read the word list \"" + path
                              + "\": it is not a regular file.");
}

std::runtime_error tooLarge(const std::string& path)
{
    return std::runtime_error("The word list \"" + path
                              + "\" is too large: a word list of at most 1 GiB is expected.");
}

// The whole file in one read. Only a regular file is a word list: a FIFO
// would block the game forever and a device such as /dev/zero never ends,
// so the file is opened without waiting and its kind checked first.
std::string readWholeFile(const std::string& path)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        throw unreadable(path, errno);
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(::fdopen(descriptor, "rb"), &std::fclose);
    if (!file) {
        const int error_number = errno;
        ::close(descriptor);
        throw unreadable(path, error_number);
    }

    struct stat info {};
    if (::fstat(descriptor, &info) != 0)
        throw unreadable(path, errno);
    if (S_ISDIR(info.st_mode))
        throw unreadable(path, EISDIR);
    if (!S_ISREG(info.st_mode))
        throw notRegular(path);
    const auto expected = static_cast<std::size_t>(info.st_size);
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
        std::uint64_t chunk = 0; // the last bytes, padded with zeros
        for (std::size_t k = 0; i + k < text.size(); ++k)
            chunk |= std::uint64_t{static_cast<unsigned char>(text[i + k])} << (8 * k);
        mix(chunk);
    }
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCD;
    hash ^= hash >> 33;
    return static_cast<std::uint32_t>(hash);
}

// Where in `line` the first sequence that is not UTF-8 starts, if any.
std::optional<std::size_t> firstInvalidUtf8(std::string_view line)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(line.data());
    const auto length = static_cast<int32_t>(line.size());
    for (int32_t i = 0; i < length;) {
        const int32_t sequence_start = i;
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c < 0)
            return static_cast<std::size_t>(sequence_start);
    }
    return std::nullopt;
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
    const auto [hashes, lengths] = load();
    // Both read the words only, and write nothing that the other reads.
    auto candidates_built = std::async(std::launch::async | std::launch::deferred,
                                       [this, &lengths = lengths] { buildCandidates(lengths); });
    buildFoldedIndex(hashes);
    candidates_built.get();
}

BancoPalavras::~BancoPalavras() = default;

// A large list is cut at line ends into chunks that load side by side, each
// writing its list forms over its own text; the chunks are then joined.
std::pair<std::vector<std::uint32_t>, std::vector<std::uint8_t>> BancoPalavras::load()
{
    const std::string_view text = word_list;
    const std::size_t wanted = text.size() / chunk_bytes + 1;
    const std::size_t count = std::min(wanted, threadsToUse());
    std::vector<Chunk> chunks(count);
    std::size_t begin = 0;
    for (std::size_t k = 0; k < count; ++k) {
        std::size_t end = text.size();
        if (k + 1 < count) {
            const std::size_t nominal = std::max(begin, text.size() / count * (k + 1));
            end = lineAfter(text, std::min(text.find_first_of("\n\r", nominal), text.size()));
        }
        chunks[k].begin = begin;
        chunks[k].end = end;
        begin = end;
    }

    char* const bytes = word_list.data();
    std::vector<std::future<void>> loading;
    for (std::size_t k = 1; k < count; ++k)
        loading.push_back(std::async(std::launch::async | std::launch::deferred,
                                     [bytes, &chunk = chunks[k]] { loadChunk(bytes, chunk); }));
    loadChunk(bytes, chunks[0]);
    for (auto& chunk_loaded : loading)
        chunk_loaded.get();

    std::size_t lines_before = 0;
    for (const Chunk& chunk : chunks) {
        if (chunk.invalid)
            throw std::runtime_error("The word list \"" + file_path + "\" is not valid UTF-8: line "
                                     + std::to_string(lines_before + chunk.invalid->first)
                                     + ", byte offset " + std::to_string(chunk.invalid->second)
                                     + " from the start of the file.");
        lines_before += chunk.lines;
    }
    joinChunks(chunks);

    std::pair<std::vector<std::uint32_t>, std::vector<std::uint8_t>> loaded;
    loaded.first.reserve(word_starts.size() - 1);
    loaded.second.reserve(word_starts.size() - 1);
    for (const Chunk& chunk : chunks) {
        loaded.first.insert(loaded.first.end(), chunk.hashes.begin(), chunk.hashes.end());
        loaded.second.insert(loaded.second.end(), chunk.lengths.begin(), chunk.lengths.end());
    }
    return loaded;
}

// The chunks' list forms move down to follow one another. A chunk's new
// place never lies beyond its text, so none is overwritten before it has
// moved, unless some chunk grew out of its text: then all are copied afresh.
void BancoPalavras::joinChunks(std::vector<Chunk>& chunks)
{
    std::size_t total = 0;
    std::size_t words = 0;
    bool all_in_place = true;
    for (const Chunk& chunk : chunks) {
        total += chunk.list_bytes;
        words += chunk.list_ends.size();
        all_in_place = all_in_place && chunk.in_place;
    }
    constexpr std::size_t largest_offset = std::numeric_limits<std::uint32_t>::max();
    std::size_t icu_bytes = 0;
    for (const Chunk& chunk : chunks)
        icu_bytes += chunk.icu_forms.size();
    if (total > largest_offset || words >= largest_offset || icu_bytes > largest_offset)
        throw tooLarge(file_path);

    std::string joined;
    if (!all_in_place)
        joined.resize(total);
    char* const target = all_in_place ? word_list.data() : joined.data();
    word_starts.reserve(words + 1);
    word_starts.push_back(0);
    std::size_t list_base = 0;
    for (const Chunk& chunk : chunks) {
        const char* source = chunk.in_place ? word_list.data() + chunk.begin : chunk.moved_list.data();
        std::memmove(target + list_base, source, chunk.list_bytes);
        const auto word_base = narrow(word_starts.size() - 1);
        for (const std::uint32_t end : chunk.list_ends)
            word_starts.push_back(narrow(list_base + end));
        for (std::size_t i = 0; i < chunk.icu_words.size(); ++i) {
            if (icu_folded_starts.empty())
                icu_folded_starts.push_back(0);
            icu_folded_words.push_back(word_base + chunk.icu_words[i]);
            icu_folded_starts.push_back(narrow(icu_folded_forms.size() + chunk.icu_ends[i]));
        }
        icu_folded_forms += chunk.icu_forms;
        list_base += chunk.list_bytes;
    }
    if (!all_in_place)
        word_list = std::move(joined);
    word_list.resize(total);
}

// Loads the lines of one chunk. The shortcut writes in place only where it
// cannot reach the line it reads, since a line that it gives up on must be
// intact for ICU; near the chunk's start it writes to scratch space first.
// Should a line that ICU handles outgrow the room in place, the chunk's list
// forms move to a buffer of their own. Stops at the first byte that is not
// UTF-8. Touches nothing of the file's text outside the chunk.
void BancoPalavras::loadChunk(char* text_bytes, Chunk& chunk)
{
    const std::string_view text(text_bytes + chunk.begin, chunk.end - chunk.begin);
    const std::size_t line_ends = countLineEnds(text);
    chunk.list_ends.reserve(line_ends + 1);
    chunk.hashes.reserve(line_ends + 1);
    chunk.lengths.reserve(line_ends + 1);
    std::string list_scratch(shortcut_room, '\0');
    std::string folded_scratch(shortcut_room, '\0');

    for (std::size_t start = 0; start < text.size();) {
        ++chunk.lines;
        if (!chunk.in_place && chunk.moved_list.size() < chunk.list_bytes + shortcut_room)
            chunk.moved_list.resize(2 * (chunk.list_bytes + shortcut_room));
        char* const list_end = chunk.in_place ? text_bytes + chunk.begin + chunk.list_bytes
                                              : chunk.moved_list.data() + chunk.list_bytes;
        const bool direct = !chunk.in_place || start - chunk.list_bytes >= shortcut_room;
        char* const list_out = direct ? list_end : list_scratch.data();
        if (const auto written = WordForms::writeLatin1Line(text.substr(start), list_out,
                                                            folded_scratch.data(), shortcut_room)) {
            if (!direct)
                std::memcpy(list_end, list_out, written->list_bytes);
            chunk.list_bytes += written->list_bytes;
            chunk.list_ends.push_back(narrow(chunk.list_bytes));
            chunk.hashes.push_back(hashOf(std::string_view(folded_scratch.data(), written->folded_bytes)));
            chunk.lengths.push_back(static_cast<std::uint8_t>(std::min(written->characters, long_word)));
            start = lineAfter(text, start + written->line_bytes);
            continue;
        }

        const std::size_t end = std::min(text.find_first_of("\n\r", start), text.size());
        const std::string_view line = text.substr(start, end - start);
        if (const auto bad = firstInvalidUtf8(line)) {
            chunk.invalid = {chunk.lines, chunk.begin + start + *bad};
            return;
        }
        const std::size_t next = lineAfter(text, end);
        addIcuLine(line, chunk.in_place ? next - chunk.list_bytes : unlimited_room, list_end, chunk);
        start = next;
    }
}

// Stores a line that the shortcut does not take, moving the chunk's list
// forms out of place first when there is not `room` for it.
void BancoPalavras::addIcuLine(std::string_view line, std::size_t room, char* list_out, Chunk& chunk)
{
    std::string list_form;
    std::string folded;
    const std::size_t characters = WordForms::appendForms(line, list_form, folded);
    if (list_form.size() > room) {
        chunk.moved_list.assign(list_out - chunk.list_bytes, chunk.list_bytes);
        chunk.in_place = false;
    }
    if (!chunk.in_place) {
        chunk.moved_list.resize(std::max(chunk.moved_list.size(), chunk.list_bytes + list_form.size()));
        list_out = chunk.moved_list.data() + chunk.list_bytes;
    }
    list_form.copy(list_out, list_form.size());
    chunk.list_bytes += list_form.size();
    chunk.icu_words.push_back(narrow(chunk.list_ends.size()));
    chunk.list_ends.push_back(narrow(chunk.list_bytes));
    chunk.icu_forms += folded;
    chunk.icu_ends.push_back(narrow(chunk.icu_forms.size()));
    chunk.hashes.push_back(hashOf(folded));
    chunk.lengths.push_back(static_cast<std::uint8_t>(std::min(characters, long_word)));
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

// At most two thirds full. A large list's table is cut into regions by the
// top bits of the hash, each a table of its own, filled side by side, each
// small enough for a processor's cache. Should some region fill up, as
// random hashes practically never do, the table is built again as one.
void BancoPalavras::buildFoldedIndex(const std::vector<std::uint32_t>& hashes)
{
    const auto words = narrow(hashes.size());
    slot_word_bits = static_cast<unsigned>(std::bit_width(words));
    folded_index.assign(std::bit_ceil(std::max<std::size_t>(16, words + words / 2)), 0);
    if (words >= parallel_index_words && threadsToUse() > 1) {
        index_region_bits = static_cast<unsigned>(std::bit_width(threadsToUse()) - 1);
        std::vector<std::future<bool>> regions_filled;
        for (std::uint32_t region = 1; region < (1u << index_region_bits); ++region)
            regions_filled.push_back(std::async(std::launch::async | std::launch::deferred,
                                                [this, &hashes, region] { return fillRegion(hashes, region); }));
        bool filled = fillRegion(hashes, 0);
        for (auto& region_filled : regions_filled)
            filled = region_filled.get() && filled;
        if (filled)
            return;
        std::fill(folded_index.begin(), folded_index.end(), 0);
    }
    index_region_bits = 0;
    fillRegion(hashes, 0); // one region holds all words: the table is larger
}

// Places every word whose hash selects `region`, in file order, so that of
// the words folding alike the last one stays. False when the region is full.
bool BancoPalavras::fillRegion(const std::vector<std::uint32_t>& hashes, std::uint32_t region)
{
    const std::size_t region_size = folded_index.size() >> index_region_bits;
    const std::size_t mask = region_size - 1;
    std::uint32_t* const slots = folded_index.data() + region * region_size;
    std::size_t placed = 0;
    std::string key_scratch;
    std::string other_scratch;
    for (std::uint32_t word = 0; word < hashes.size(); ++word) {
        const std::uint32_t hash = hashes[word];
        if (regionOf(hash) != region)
            continue;
        std::size_t slot = hash & mask;
        for (; slots[slot] != 0; slot = (slot + 1) & mask) {
            if (sameTag(slots[slot], hash)
                && foldAlike(slotWord(slots[slot]), word, key_scratch, other_scratch))
                break; // a later word replaces an earlier one
        }
        if (slots[slot] == 0 && ++placed == region_size)
            return false; // a full region would leave probes without an end
        slots[slot] = indexSlot(hash, word);
    }
    return true;
}

std::uint32_t BancoPalavras::regionOf(std::uint32_t hash) const
{
    return index_region_bits == 0 ? 0 : hash >> (32 - index_region_bits);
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
    const std::size_t region_size = folded_index.size() >> index_region_bits;
    const std::size_t mask = region_size - 1;
    const std::uint32_t* const slots = folded_index.data() + regionOf(hash) * region_size;
    std::string scratch;
    for (std::size_t slot = hash & mask; slots[slot] != 0; slot = (slot + 1) & mask) {
        if (sameTag(slots[slot], hash) && foldedForm(slotWord(slots[slot]), scratch) == folded)
            return slotWord(slots[slot]);
    }
    return std::nullopt;
}

std::optional<std::string> BancoPalavras::verifyWord(const std::string& word) const
{
    if (const auto found = findFolded(word))
        return std::string(listForm(*found));
    return std::nullopt;
}
