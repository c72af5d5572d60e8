#include "randomGenerator.h"

#include <array>
#include <cstdint>

std::mt19937_64& RandomGenerator::engine()
{
    static std::mt19937_64 generator = [] {
        // Eight 32-bit words of entropy rather than one, so that the start
        // state is not limited to 2^32 possibilities.
        std::random_device device;
        std::array<std::uint32_t, 8> entropy{};
        for (auto& word : entropy)
            word = device();
        std::seed_seq seeds(entropy.begin(), entropy.end());
        return std::mt19937_64(seeds);
    }();
    return generator;
}
