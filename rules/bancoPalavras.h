#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "regularFile.h"
#include "seededHash.h"

// The word list, loaded once from a UTF-8 file on the calling thread: draws
// hidden words and finds typed entries by their folded (accent-free) form.
// Owned by the controller. One pass over the file builds what five-letter
// play needs; the words of any other length are gathered on the first call
// that asks for that length, so a bank is for one thread at a time. Loading
// throws std::runtime_error with a message that names the file and says what
// is wrong, also when memory runs out; a list over 64 MiB, over 8,388,608
// lines, with a line over 1,024 bytes or with over 32 KiB of lines beyond
// ASCII and Latin-1 (combining accents after letters aside) is refused.
class BancoPalavras {
public:
    explicit BancoPalavras(const std::string& file_path);
    // The same list already in memory; messages call it `name`.
    BancoPalavras(std::string_view text, std::string name);
    ~BancoPalavras() = default;
    BancoPalavras(const BancoPalavras&) = delete;
    BancoPalavras& operator=(const BancoPalavras&) = delete;

    // Throws std::runtime_error when no list word has wordLen characters.
    std::string getRandomWord(int wordLen);
    std::optional<std::string> verifyWord(const std::string& word) const;

private:
    // The words whose folded forms have one length: those forms back to back
    // in `forms`, the word of each in `words`, and open addressing with
    // linear probing over them in `table` (0 when empty, else a form's number
    // plus one), one slot in three left empty. Of the words folding alike it
    // finds the last one of the file.
    struct FoldedIndex {
        std::string forms;
        std::vector<std::uint32_t> words;
        std::vector<std::uint32_t> table;
    };

    void load(RegularFile::Bytes bytes, std::size_t size);
    // Returns the number of lines that ICU folds.
    std::size_t readLines();
    struct Pass;
    [[noreturn]] void refuseMoreLines() const;
    std::uint32_t nextWord() const;
    void keepWord(Pass& pass, std::size_t start, std::size_t line_bytes, std::size_t characters,
                  std::size_t folded_bytes);
    std::size_t readLine(Pass& pass, std::size_t start);
    void setAsideForPlay(FoldedIndex& five, std::uint32_t word, std::size_t start);
    void setAsideForPlay(Pass& pass, std::uint32_t word, std::size_t start, bool folded_for_play, bool drawn_in_play);
    void foldUnusualWords(std::size_t unusual_lines);
    void placeForms(FoldedIndex& index, std::size_t form_bytes) const;
    const FoldedIndex& foldedIndex(std::size_t form_bytes) const;
    const std::vector<std::uint32_t>& candidatesOf(std::size_t characters);
    std::string_view listForm(std::uint32_t word) const;

    // Absolute path of the file, or the name given with the text; kept for
    // messages.
    std::string file_path;
    // The file, each line lower-cased where it lies, so that its list form
    // is a part of it.
    RegularFile::Bytes text;
    std::size_t text_size = 0;
    // The list forms that ICU made longer than their lines, back to back.
    std::string unusual_list_forms;
    // A word's list form is `bytes` bytes from `start` in text, or, from
    // text_size on, in unusual_list_forms; `folded_bytes` is the length of
    // its folded form, for a word that ICU does not fold. One entry a line
    // rather than an array for each field: a third of the stores and checks
    // of room while reading.
    struct Word {
        std::uint32_t start;
        std::uint16_t bytes;
        std::uint16_t folded_bytes;
    };
    std::vector<Word> words;
    // Of the folded forms; made afresh at each load.
    SeededHash folded_hash;
    // By the folded form's length, and by the list form's length in
    // characters: the words of five-letter play from the load on, any other
    // length from the first call that asks for it.
    mutable std::map<std::size_t, FoldedIndex> folded_indexes;
    // Word numbers in file order.
    std::map<std::size_t, std::vector<std::uint32_t>> candidates;
};
