// The game's random numbers.
#pragma once

#include <cstdint>

namespace rng {

// Seeds from the time of day, once at start-up.
void SeedFromClock();
void Seed(std::uint32_t seed);
// A uniform integer from 0 to n - 1, without modulo bias.
int Below(int n);

}  // namespace rng
