// Pseudo-random numbers as the programs draw them: Randomize seeds the generator from
// the clock once, Random(n) then gives whole numbers from 0 to n - 1. The generator is
// a 32-bit linear congruential one (multiplier 134775813), its top bits scaled to the
// range; only the ranges matter to the programs.
#pragma once

#include <cstdint>

namespace velkore {

extern std::uint32_t RandSeed;

// Seeds from DOS's time of day (hours, minutes, seconds and hundredths packed into the
// 32 bits), or from the seed the machine is told to give for replayable runs.
void Randomize();

// 0 to n - 1; 0 when n is 0 or less.
int Random(int n);

}  // namespace velkore
