#pragma once

#include <cstddef>

// Counts the bytes that operator new hands out in this program and has not
// yet taken back, and the most there were at once since the last reset.
// The counting replaces the global operator new and delete of the benchmark
// program; it is not part of the game.
class AllocationCounter {
public:
    static std::size_t liveBytes();
    static std::size_t peakBytes();
    static void resetPeak();
};
