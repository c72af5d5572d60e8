#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "seededHash.h"

// The word list, loaded once from a UTF-8 file in one pass on the calling
// thread: draws hidden words and finds typed entries by their folded
// (accent-free) form. Owned by the controller. Loading throws
// std::runtime_error with a message that names the file and says what is
// wrong, also when memory runs out; a list over 64 MiB, over 8,388,608 lines
// or with a line over 1,024 bytes is refused.
class BancoPalavras {
public:
    explicit BancoPalavras(const std::string& file_path);
    // The same list already in memory; messages call it `name`.
    BancoPalavras(std::string_view text, std::string name);
    ~BancoPalavras();
    BancoPalavras(const BancoPalavras&) = delete;
    BancoPalavras& operator=(const BancoPalavras&) = delete;

    // Throws std::runtime_error when no list word has wordLen characters.
    std::string getRandomWord(int wordLen);
    std::optional<std::string> verifyWord(const std::string& word) const;

private:
    void load(std::string_view text);
    // Fills word_list and word_starts; gives back, for every word, the hash
    // of its folded form and its length in characters.
    void readLines(std::string_view text, std::vector<std::uint32_t>& hashes,
                   std::vector<std::uint16_t>& lengths);
    void refuseLongLine(std::size_t line, std::size_t line_bytes) const;
    void buildFoldedIndex(const std::vector<std::uint32_t>& hashes);
    void buildCandidates(const std::vector<std::uint16_t>& lengths);

    std::size_t slotOf(std::uint32_t hash) const;
    std::size_t nextSlot(std::size_t slot) const;
    std::string_view listForm(std::uint32_t word) const;
    // The folded form of a word, made again from its list form in `scratch`.
    std::string_view foldedForm(std::uint32_t word, std::string& scratch) const;

    // Absolute path of the file, or the name given with the text; kept for
    // messages.
    std::string file_path;
    // Every list form in file order, back to back: word i is
    // word_list[word_starts[i], word_starts[i + 1]).
    std::string word_list;
    std::vector<std::uint32_t> word_starts;
    // Of the folded forms; made afresh at each load.
    SeededHash folded_hash;
    // Open addressing with linear probing over the folded forms, one slot in
    // three left empty. A slot holds 0 when empty, else the word number plus
    // one in its low bits and the low bits of its key's hash above them, so
    // that a probe seldom folds a word only to find it differs. Of the words
    // folding alike it holds the last one of the file.
    std::vector<std::uint32_t> folded_index;
    // Word numbers sorted by length in characters, file order within a
    // length: those of length n are candidates[length_starts[n],
    // length_starts[n + 1]).
    std::vector<std::uint32_t> candidates;
    std::vector<std::uint32_t> length_starts;
};
