#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "seededHash.h"

// Texts that a careless tail would confuse: the same bytes at every length
// from 0 to 40, zero bytes that padding would hide, and the bytes of one
// sixteen-byte block moved across its border. Any two of them colliding by
// chance is about one in 10^6.
TEST(SeededHash, TellsApartTextsThatDifferOnlyInLengthOrPlace)
{
    std::vector<std::string> texts;
    for (std::size_t length = 0; length <= 40; ++length) {
        texts.push_back(std::string(length, 'a'));
        texts.push_back(std::string(length, '\0'));
    }
    texts.push_back(std::string("abcdefghijklmnop") + "q");
    texts.push_back(std::string("bcdefghijklmnopq") + "a");
    const SeededHash hash;
    std::set<std::uint32_t> values;
    for (const std::string& text : texts)
        values.insert(hash(text));
    EXPECT_EQ(values.size(), texts.size() - 1); // the empty text is there twice
}

// Two loads draw different seeds: words that share a value under one hash
// part under the next.
TEST(SeededHash, EachHashDrawsItsOwnSeed)
{
    const SeededHash first;
    const SeededHash second;
    int same = 0;
    for (const char* word : {"terra", "letra", "sabiá", "órgão", ""})
        same += first(word) == second(word) ? 1 : 0;
    EXPECT_EQ(same, 0);
    EXPECT_EQ(first("terra"), first(std::string("terra")));
}
