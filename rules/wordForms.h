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
// that yields the same bytes as ICU, also with combining accents after its
// letters (U+0300..U+036F, as a list in decomposed form writes "órgão");
// everything else goes through ICU.
// Every input must be valid UTF-8. Stateless apart from the transliterator,
// which is created on first need and kept for the run.
class WordForms {
public:
    // ICU transliterator that makes the folded form.
    static constexpr const char* transliterator_id = "Any-Latin; Latin-ASCII";

    struct Latin1Line {
        std::size_t line_bytes; // up to the line end, which is not included
        std::size_t list_start; // past the white space that starts the line
        std::size_t list_bytes;
        std::size_t characters;
        std::size_t folded_bytes;
        bool operator==(const Latin1Line&) const = default;
    };

    // The shortcut, for a line made of ASCII and the Latin-1 characters
    // U+00C0..U+00FF, with combining accents after letters. The line starts at `text` and ends at the first LF or
    // CR, which must come: the text ends with one. Lower-cases the line where it lies, so that its
    // list form is the part that the result names, and counts its folded
    // form's bytes; appendFoldedForm makes that form. Returns nullopt for any
    // other line, valid UTF-8 or not; some of its characters may then be
    // lower-cased already, which changes neither its forms nor its validity.
    static std::optional<Latin1Line> lowerLatin1Line(char* text);

    static void appendFoldedForm(std::string_view list_form, std::string& out);

    // The same forms through ICU alone; the shortcuts above must agree with
    // these byte for byte.
    static void appendListFormIcu(std::string_view line, std::string& out);
    static void appendFoldedFormIcu(std::string_view list_form, std::string& out);

    // Length in Unicode code points.
    static std::size_t countCharacters(std::string_view text);
    static std::u32string codePoints(std::string_view text);
};
