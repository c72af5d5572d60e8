#include "bancoPalavras.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <random>
#include <stdexcept>
#include <system_error>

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

class FileDescriptor {
public:
    explicit FileDescriptor(int descriptor) : fd(descriptor) {}
    ~FileDescriptor() { ::close(fd); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd; }

private:
    int fd;
};

// One read for a regular file; other kinds of file are read until their end.
std::string readWholeFile(const std::string& path)
{
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        throw unreadable(path, errno);
    const FileDescriptor file(descriptor);

    struct stat info {};
    std::size_t expected = 0;
    if (::fstat(file.get(), &info) == 0 && S_ISREG(info.st_mode))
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
        const ssize_t got = ::read(file.get(), text.data() + filled, text.size() - filled);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw unreadable(path, errno);
        }
        if (got == 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    text.resize(filled);
    return text;
}

std::size_t countLineEnds(std::string_view text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r'; }));
}

std::size_t hashOf(std::string_view text)
{
    return std::hash<std::string_view>{}(text);
}

std::uint32_t narrow(std::size_t value)
{
    return static_cast<std::uint32_t>(value);
}

} // namespace

BancoPalavras::BancoPalavras(const std::string& path)
    : file_path(shownPath(path))
{
    const std::string text = readWholeFile(file_path);
    load(text);
    buildFoldedIndex();
    buildCandidates();
}

BancoPalavras::~BancoPalavras() = default;

// Splits the text at LF, CR and CR LF, checks that it is UTF-8 as it goes,
// and keeps both forms of every line. The text is walked once.
void BancoPalavras::load(std::string_view text)
{
    const std::size_t line_ends = countLineEnds(text);
    word_list.reserve(text.size());
    folded_forms.reserve(text.size());
    word_starts.reserve(line_ends + 2);
    folded_starts.reserve(line_ends + 2);
    word_starts.push_back(0);
    folded_starts.push_back(0);

    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    std::size_t line_number = 1;
    int32_t line_start = 0;
    int32_t i = 0;
    while (line_start < length) {
        while (i < length && bytes[i] != '\n' && bytes[i] != '\r') {
            if (bytes[i] < 0x80) {
                ++i;
                continue;
            }
            const int32_t sequence_start = i;
            UChar32 c = 0;
            U8_NEXT(bytes, i, length, c);
            if (c < 0)
                throw std::runtime_error("The word list \"" + file_path
                                         + "\" is not valid UTF-8: line "
                                         + std::to_string(line_number) + ", byte offset "
                                         + std::to_string(sequence_start)
                                         + " from the start of the file.");
        }
        addLine(text.substr(static_cast<std::size_t>(line_start),
                            static_cast<std::size_t>(i - line_start)));
        if (i < length && bytes[i] == '\r' && i + 1 < length && bytes[i + 1] == '\n')
            ++i;
        if (i < length)
            ++i;
        line_start = i;
        ++line_number;
    }
}

void BancoPalavras::addLine(std::string_view line)
{
    const std::size_t list_start = word_list.size();
    WordForms::appendListForm(line, word_list);
    const std::string_view list_form = std::string_view(word_list).substr(list_start);
    WordForms::appendFoldedForm(list_form, folded_forms);
    constexpr std::size_t largest_offset = std::numeric_limits<std::uint32_t>::max();
    if (word_list.size() > largest_offset || folded_forms.size() > largest_offset)
        throw tooLarge(file_path);
    word_starts.push_back(narrow(word_list.size()));
    folded_starts.push_back(narrow(folded_forms.size()));
}

std::string_view BancoPalavras::listForm(std::uint32_t word) const
{
    return std::string_view(word_list).substr(word_starts[word],
                                              word_starts[word + 1] - word_starts[word]);
}

std::string_view BancoPalavras::foldedForm(std::uint32_t word) const
{
    return std::string_view(folded_forms).substr(folded_starts[word],
                                                 folded_starts[word + 1] - folded_starts[word]);
}

// At most two thirds full, so every probe sequence meets an empty slot.
void BancoPalavras::buildFoldedIndex()
{
    const std::size_t words = word_starts.size() - 1;
    folded_index.assign(std::bit_ceil(std::max<std::size_t>(16, words + words / 2)), 0);
    const std::size_t mask = folded_index.size() - 1;
    for (std::uint32_t word = 0; word < words; ++word) {
        const std::string_view key = foldedForm(word);
        std::size_t slot = hashOf(key) & mask;
        while (folded_index[slot] != 0 && foldedForm(folded_index[slot] - 1) != key)
            slot = (slot + 1) & mask;
        folded_index[slot] = word + 1; // a later word replaces an earlier one
    }
}

// A counting sort by length keeps file order within each length.
void BancoPalavras::buildCandidates()
{
    const auto words = narrow(word_starts.size() - 1);
    std::vector<std::uint32_t> lengths(words);
    std::array<std::uint32_t, short_word_lengths> short_counts{};
    std::map<std::uint32_t, std::uint32_t> long_counts;
    auto counter = [&](std::uint32_t length) -> std::uint32_t& {
        return length < short_word_lengths ? short_counts[length] : long_counts[length];
    };
    for (std::uint32_t word = 0; word < words; ++word) {
        lengths[word] = narrow(WordForms::countCharacters(listForm(word)));
        ++counter(lengths[word]);
    }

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
        candidates[counter(lengths[word])++] = word;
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
    const std::size_t mask = folded_index.size() - 1;
    for (std::size_t slot = hashOf(folded) & mask; folded_index[slot] != 0;
         slot = (slot + 1) & mask) {
        if (foldedForm(folded_index[slot] - 1) == folded)
            return folded_index[slot] - 1;
    }
    return std::nullopt;
}

std::optional<std::string> BancoPalavras::verifyWord(const std::string& word) const
{
    if (const auto found = findFolded(word))
        return std::string(listForm(*found));
    return std::nullopt;
}
