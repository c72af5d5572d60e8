#pragma once

#include <optional>
#include <string>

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
};
