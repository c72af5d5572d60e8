// Loads arbitrary bytes as a word list, from memory. The word bank must load
// them exactly when they are UTF-8 with no line over 1,024 bytes, and refuse
// them otherwise with a std::runtime_error that names the list; anything else
// (a crash, another exception, a hang, a leak) is a fault. A loaded bank must
// then answer look-ups and draws without failing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "bancoPalavras.h"
#include "fuzzSupport.h"

namespace {

constexpr std::string_view list_name = "fuzz input";
constexpr std::size_t longest_line = 1024;

// Number of code points of well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF), or nullopt for anything else.
std::optional<int> codePoints(std::string_view text)
{
    int count = 0;
    size_t i = 0;
    while (i < text.size()) {
        const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
        const unsigned lead = byte(i);
        size_t length = 0;
        unsigned low = 0x80, high = 0xBF; // allowed range of the second byte
        if (lead < 0x80) {
            length = 1;
        } else if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        } else {
            return std::nullopt;
        }
        if (i + length > text.size())
            return std::nullopt;
        for (size_t k = 1; k < length; ++k) {
            const unsigned next = byte(i + k);
            const bool in_range = k == 1 ? (next >= low && next <= high) : (next & 0xC0) == 0x80;
            if (!in_range)
                return std::nullopt;
        }
        i += length;
        ++count;
    }
    return count;
}

// Bytes of the longest line; lines end at LF, CR or CR LF.
std::size_t longestLine(std::string_view text)
{
    std::size_t longest = 0;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        longest = std::max(longest, end - start);
        start = end + 1;
    }
    return longest;
}

bool isPlainLetters(std::string_view text)
{
    for (char c : text)
        if (c < 'a' || c > 'z')
            return false;
    return true;
}

void exerciseLoadedBank(BancoPalavras& bank, std::string_view bytes)
{
    // Look-ups never fail, whatever is asked: the raw input, its first five
    // bytes, and words the bank itself drew.
    (void)bank.verifyWord(std::string(bytes));
    (void)bank.verifyWord(std::string(bytes.substr(0, 5)));
    constexpr int longest_drawn = 7;
    for (int length = 0; length <= longest_drawn; ++length) {
        try {
            const std::string word = bank.getRandomWord(length);
            require(codePoints(word) == length, "a drawn word is not valid UTF-8 of the length asked for");
            // A word of plain letters folds to itself, so some list word is found under it.
            if (isPlainLetters(word))
                require(bank.verifyWord(word).has_value(), "a drawn plain word is not found again");
        } catch (const std::runtime_error& error) {
            require(*error.what() != '\0', "no word of a length was refused without a message");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const bool acceptable = codePoints(bytes).has_value() && longestLine(bytes) <= longest_line;
    std::unique_ptr<BancoPalavras> bank;
    try {
        bank = std::make_unique<BancoPalavras>(bytes, std::string(list_name));
    } catch (const std::runtime_error& error) {
        require(std::string_view(error.what()).find(list_name) != std::string_view::npos,
                "a refusal does not name the list");
        require(!acceptable, "a UTF-8 list with no line over 1,024 bytes was refused");
        return 0;
    }
    require(acceptable, "a list that is not UTF-8, or has a line over 1,024 bytes, was loaded");
    exerciseLoadedBank(*bank, bytes);
    return 0;
}
