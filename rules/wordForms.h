#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The two forms of a word-list line that the rules work with. The list form
// is the line with Unicode white space trimmed from both ends, lower-cased by
// the full Unicode rules; the folded form is a list form transliterated to
// ASCII ("órgão" becomes "orgao"). ICU defines both. Text made only of ASCII
// and Latin-1 letters, which is nearly every Portuguese word, takes a shortcut
// that yields the same bytes as ICU; everything else goes through ICU.
// Every input must be valid UTF-8. Stateless apart from the transliterator,
// which is created on first need and kept for the run.
class WordForms {
public:
    // ICU transliterator that makes the folded form.
    static constexpr const char* transliterator_id = "Any-Latin; Latin-ASCII";

    struct Written {
        std::size_t line_bytes; // up to the line end, which is not included
        std::size_t list_bytes;
        std::size_t folded_bytes;
        std::size_t characters;
    };

    // The shortcut, for a line made of ASCII and the Latin-1 characters
    // U+00C0..U+00FF. `text` runs from the start of the line on; the line ends
    // at the first LF or CR, or with the text. Writes the line's list form at
    // list_out and its folded form at folded_out, at most `room` bytes each,
    // and returns how long the line was and what it wrote. Returns nullopt
    // for any other line, valid UTF-8 or not, and for one that needs more
    // room; what it wrote is then garbage. It may write anywhere in those
    // `room` bytes, also past what it reports.
    static std::optional<Written> writeLatin1Line(std::string_view text, char* list_out,
                                                  char* folded_out, std::size_t room);

    // Appends the list form of a line to list_out and that form folded to
    // folded_out; returns the list form's length in characters.
    static std::size_t appendForms(std::string_view line, std::string& list_out,
                                   std::string& folded_out);
    static void appendFoldedForm(std::string_view list_form, std::string& out);

    // The same forms through ICU alone; the shortcuts above must agree with
    // these byte for byte.
    static void appendListFormIcu(std::string_view line, std::string& out);
    static void appendFoldedFormIcu(std::string_view list_form, std::string& out);

    // Length in Unicode code points.
    static std::size_t countCharacters(std::string_view text);
    static std::u32string codePoints(std::string_view text);
};
