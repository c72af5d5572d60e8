#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The word list, loaded once from a UTF-8 file: draws hidden words and finds
// typed entries by their folded (accent-free) form. Owned by the controller.
// Loading throws std::runtime_error with a message a player can act on.
class BancoPalavras {
public:
    explicit BancoPalavras(const std::string& file_path);
    ~BancoPalavras();
    BancoPalavras(const BancoPalavras&) = delete;
    BancoPalavras& operator=(const BancoPalavras&) = delete;

    // Throws std::runtime_error when no list word has wordLen characters.
    std::string getRandomWord(int wordLen);
    std::optional<std::string> verifyWord(const std::string& word) const;

private:
    // The words of one length: candidates[begin, end).
    struct LengthRange {
        std::uint32_t length;
        std::uint32_t begin;
        std::uint32_t end;
    };

    // Turns the file's text in word_list into the list forms, in place, and
    // returns every word's length in characters (255 standing for 255 or more).
    std::vector<std::uint8_t> load();
    std::optional<std::uint8_t> addLine(std::string_view line, std::size_t room,
                                        bool clear_of_line, std::size_t line_number,
                                        std::size_t offset);
    void checkUtf8(std::string_view line, std::size_t line_number, std::size_t offset) const;
    void buildFoldedIndex();
    void buildCandidates(const std::vector<std::uint8_t>& lengths);
    std::uint32_t indexSlot(std::uint64_t hash, std::uint32_t word) const;
    bool sameTag(std::uint32_t slot, std::uint64_t hash) const;
    std::uint32_t slotWord(std::uint32_t slot) const;
    std::string_view listForm(std::uint32_t word) const;
    std::string_view foldedForm(std::uint32_t word) const;
    std::optional<std::uint32_t> findFolded(std::string_view folded) const;

    // Absolute path of the file, kept for messages.
    std::string file_path;
    // Every list form in file order, back to back: word i is
    // word_list[word_starts[i], word_starts[i + 1]).
    std::string word_list;
    std::vector<std::uint32_t> word_starts;
    // The folded form of each word, laid out the same way.
    std::string folded_forms;
    std::vector<std::uint32_t> folded_starts;
    // Open-addressing hash table over the folded forms, linear probing. A
    // slot holds the word number plus one in its low slot_word_bits bits (0
    // when empty) and the top bits of the key's hash above, so that probes
    // rarely need to compare text. Of the words folding alike it keeps the
    // last one of the file.
    std::vector<std::uint32_t> folded_index;
    unsigned slot_word_bits = 0;
    // Where the shortcut writes a list form before it is known to succeed.
    std::string line_scratch;
    // Word numbers grouped by length in characters, file order within a group.
    std::vector<std::uint32_t> candidates;
    std::vector<LengthRange> candidate_lengths;
};
