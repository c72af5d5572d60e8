#pragma once

#include <array>
#include <cstdint>
#include <string_view>

// A fast string hash keyed by random words drawn when it is made, so that
// no text can be prepared to collide under it: a table keyed by it cannot
// be made to crowd one slot. Owned by the word bank, one per load.
class SeededHash {
public:
    SeededHash();
    std::uint32_t operator()(std::string_view text) const;

private:
    std::array<std::uint64_t, 3> seed{};
};
