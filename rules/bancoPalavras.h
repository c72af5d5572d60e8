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

    void load(std::string_view text);
    void addLine(std::string_view line);
    void buildFoldedIndex();
    void buildCandidates();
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
    // Open-addressing hash table over the folded forms, linear probing; a slot
    // holds a word number plus one, 0 when empty. Of the words folding alike
    // it keeps the last one of the file.
    std::vector<std::uint32_t> folded_index;
    // Word numbers grouped by length in characters, file order within a group.
    std::vector<std::uint32_t> candidates;
    std::vector<LengthRange> candidate_lengths;
};
