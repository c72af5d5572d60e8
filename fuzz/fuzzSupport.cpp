/*
 * Separates faults from ordinary refusals: a failed check aborts the process, while a list refused
 * with std::runtime_error comes back as nullptr and other exceptions pass through to the caller.
 */
#include "fuzzSupport.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "bancoPalavras.h"

void require(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, what);
        std::abort();
    }
}

std::string entryOf(std::string_view five_bytes)
{
    std::string entry;
    for (const char byte : five_bytes) {
        // Unsigned, so that bytes from 0x80 up cannot give a negative remainder below: 0xFF is
        // 255, 255 % 26 is 21, and the entry gets 'v'.
        const auto code = static_cast<unsigned char>(byte);
        entry.push_back(code >= 'a' && code <= 'z' ? byte : static_cast<char>('a' + code % 26));
    }
    return entry;
}

BancoPalavras* startMatch(std::string_view list, MatchView& view, std::optional<Quelvo>& match)
{
    try {
        auto loaded = std::make_unique<BancoPalavras>(list, "fuzz input");
        // Taken before the next line moves the bank into the match; the caller gets a pointer that
        // it must not delete.
        BancoPalavras* bank = loaded.get();
        match.emplace("um", "dois", view, std::move(loaded));
        match->novaPartida();
        return bank;
    } catch (const std::runtime_error& error) {
        // Not UTF-8, a line too long, no five-character word: a refusal
        // that says why.
        require(*error.what() != '\0', "a refusal without a message");
        return nullptr;
    }
}
