// Scores arbitrary five-letter entries against arbitrary hidden words and
// checks the marking rules on every hit list. The input is five bytes for the
// entry (each mapped onto a to z) followed by the one line of a word list,
// which the controller's word bank loads from memory, so the hidden word is
// the line's list form whenever it has five characters.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include "bancoPalavras.h"
#include "controller.h"
#include "fuzzSupport.h"
#include "matchView.h"

namespace {

constexpr size_t entry_length = game::word_length;

std::unique_ptr<icu::Transliterator> folder;

// The controller reports to a view that this target does not look at.
class SilentView final : public MatchView {
public:
    void refreshScore(int, int) override {}
    void setCurPlayer(int) override {}
    void showNotification(int, bool) override {}
    void refreshBoard(const HitList&, const std::string&) override {}
    void notifyWinner(int, const std::string&, bool) override {}
};

// The hidden word's folded form as code points, made by the same
// transliteration the word bank uses.
std::u32string foldedForm(const std::string& list_form)
{
    icu::UnicodeString text = icu::UnicodeString::fromUTF8(list_form);
    folder->transliterate(text);
    std::u32string folded;
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1))
        folded.push_back(static_cast<char32_t>(text.char32At(i)));
    return folded;
}

std::string toUtf8(const std::u32string& text)
{
    std::string out;
    icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(text.data()),
                                  static_cast<int32_t>(text.size()))
        .toUTF8String(out);
    return out;
}

void checkHitList(const HitList& hits, const std::string& entry, const std::u32string& hidden)
{
    for (int value : hits)
        require(value == hit_right || value == hit_elsewhere || value == hit_absent, "a hit value outside 0, 5, 10");

    // Right place exactly where the folded hidden word has the typed letter.
    for (size_t i = 0; i < entry_length; ++i) {
        const bool same = i < hidden.size() && hidden[i] == static_cast<char32_t>(entry[i]);
        require((hits[i] == hit_right) == same, "a right-place mark where the letters differ, or none where they agree");
    }

    // Each letter earns as many hits as both words hold of it: no character of
    // the hidden word gives two, no entry letter takes two, none is missed.
    // Among the copies not in the right place the 5s go to the leftmost.
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        const auto in_entry = std::count(entry.begin(), entry.end(), letter);
        const auto in_hidden = std::count(hidden.begin(), hidden.end(), static_cast<char32_t>(letter));
        long hit_count = 0;
        bool missed_one = false;
        for (size_t i = 0; i < entry_length; ++i) {
            if (entry[i] != letter)
                continue;
            hit_count += hits[i] != hit_absent;
            if (hits[i] == hit_absent)
                missed_one = true;
            else if (hits[i] == hit_elsewhere)
                require(!missed_one, "a 5 to the right of an unmarked copy of the same letter");
        }
        require(hit_count == std::min(in_entry, in_hidden), "a letter earns more or fewer hits than both words hold");
    }

    const int sum = std::accumulate(hits.begin(), hits.end(), 0);
    const bool found = hidden.size() >= entry_length
        && std::equal(entry.begin(), entry.end(), hidden.begin(),
                      [](char typed, char32_t held) { return static_cast<char32_t>(typed) == held; });
    require((sum == 50) == found, "fifty points for a word that is not the hidden one, or fewer for the hidden one");
    if (!found && hidden.size() == entry_length)
        require(sum <= 40, "more than 40 points for a wrong guess at a five-letter word");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    UErrorCode status = U_ZERO_ERROR;
    folder.reset(icu::Transliterator::createInstance("Any-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    require(U_SUCCESS(status), "no transliterator");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < entry_length)
        return -1;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string entry = entryOf(input.substr(0, entry_length));
    const std::string_view line = input.substr(entry_length);
    if (line.find_first_of("\r\n") != std::string_view::npos)
        return -1; // one line only, so that the hidden word is known

    SilentView view;
    std::optional<Quelvo> match;
    BancoPalavras* bank = startMatch(line, view, match);
    if (bank == nullptr)
        return 0;

    // The list holds one word, so the hidden word is known: make sure the
    // bank folds it as we do.
    const std::string& hidden = match->randomWord();
    const std::u32string folded = foldedForm(hidden);
    require(bank->verifyWord(toUtf8(folded)) == hidden, "the bank folds the hidden word differently");

    const HitList hits = match->verifyLetters(entry);
    checkHitList(hits, entry, folded);
    const int sum = std::accumulate(hits.begin(), hits.end(), 0);
    require(match->calculateScore(hits) == sum, "a first guess does not score its hit values");
    return 0;
}
