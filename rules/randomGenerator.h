#pragma once

#include <random>

// The one pseudo-random generator of the run, shared by every draw of the
// rules (the hidden word first, then the first player, at each match). It is
// seeded from the system's entropy source on first use, so every run starts
// from an unpredictable state; it lives until the program ends.
class RandomGenerator {
public:
    static std::mt19937_64& engine();
};
