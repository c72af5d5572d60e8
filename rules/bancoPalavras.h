#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The word list, loaded once from a UTF-8 file: draws hidden words and finds
// typed entries by their folded (accent-free) form. Owned by the controller.
// Loading throws std::runtime_error with a message a player can act on, and
// may use a few threads, all finished before the constructor returns; after
// that the word bank is used from one thread.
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
    // One stretch of whole lines of the file, loaded on a thread of its own;
    // numbers of words and lines count from its start.
    struct Chunk {
        std::size_t begin = 0; // of its text in word_list
        std::size_t end = 0;
        // Its list forms, back to back: over its own text while they fit
        // there, else in moved_list.
        bool in_place = true;
        std::string moved_list;
        std::size_t list_bytes = 0;
        std::vector<std::uint32_t> list_ends;
        std::vector<std::uint32_t> hashes;  // of each word's folded form
        std::vector<std::uint8_t> lengths;  // in characters; long_word and up counted again
        std::vector<std::uint32_t> icu_words;
        std::string icu_forms;
        std::vector<std::uint32_t> icu_ends;
        std::size_t lines = 0;
        // The first byte that is not UTF-8: its line and its offset in the file.
        std::optional<std::pair<std::size_t, std::size_t>> invalid;
    };
    // The words of one length: candidates[begin, end).
    struct LengthRange {
        std::uint32_t length;
        std::uint32_t begin;
        std::uint32_t end;
    };

    // Turns the file's text in word_list into the list forms and returns,
    // for every word, the hash of its folded form and its length.
    std::pair<std::vector<std::uint32_t>, std::vector<std::uint8_t>> load();
    static void loadChunk(char* text, Chunk& chunk);
    static void addIcuLine(std::string_view line, std::size_t room, char* list_out, Chunk& chunk);
    void joinChunks(std::vector<Chunk>& chunks);
    void buildFoldedIndex(const std::vector<std::uint32_t>& hashes);
    bool fillRegion(const std::vector<std::uint32_t>& hashes, std::uint32_t region);
    std::uint32_t regionOf(std::uint32_t hash) const;
    void buildCandidates(const std::vector<std::uint8_t>& lengths);

    std::string_view listForm(std::uint32_t word) const;
    // The folded form of a word, made in `scratch` unless ICU made it.
    std::string_view foldedForm(std::uint32_t word, std::string& scratch) const;
    std::optional<std::uint32_t> findFolded(std::string_view folded) const;
    bool foldAlike(std::uint32_t first, std::uint32_t second, std::string& first_scratch,
                   std::string& second_scratch) const;
    std::uint32_t indexSlot(std::uint32_t hash, std::uint32_t word) const;
    bool sameTag(std::uint32_t slot, std::uint32_t hash) const;
    std::uint32_t slotWord(std::uint32_t slot) const;

    // Absolute path of the file, kept for messages.
    std::string file_path;
    // Every list form in file order, back to back: word i is
    // word_list[word_starts[i], word_starts[i + 1]).
    std::string word_list;
    std::vector<std::uint32_t> word_starts;
    // Folded forms are made again from the list form when needed, except for
    // the rare words that ICU folds: their numbers, in file order, and their
    // folded forms laid out like word_list.
    std::vector<std::uint32_t> icu_folded_words;
    std::string icu_folded_forms;
    std::vector<std::uint32_t> icu_folded_starts;
    // Open-addressing hash table over the folded forms, linear probing, cut
    // into 2^index_region_bits tables of equal size, chosen by the top bits
    // of a key's hash. A slot holds the word number plus one in its low slot_word_bits bits (0
    // when empty) and the top bits of the key's hash above, so that probes
    // rarely need to compare text. Of the words folding alike it keeps the
    // last one of the file.
    std::vector<std::uint32_t> folded_index;
    unsigned slot_word_bits = 0;
    unsigned index_region_bits = 0;
    // Word numbers grouped by length in characters, file order within a group.
    std::vector<std::uint32_t> candidates;
    std::vector<LengthRange> candidate_lengths;
};
