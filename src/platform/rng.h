// The game's random numbers: a Mersenne twister, the same in every build, so that a recorded
// game deals the same pieces wherever it is played back.
#pragma once

#include <cstdint>

namespace rng {

// Where the sequence stands: the seed and the numbers drawn from the generator since.
struct State {
  std::uint32_t seed = 0;
  std::uint64_t draws = 0;
  friend bool operator==(const State&, const State&) = default;
};

// Seeds from the time of day, once at start-up.
void SeedFromClock();
void Seed(std::uint32_t seed);
// A uniform integer from 0 to n - 1, without modulo bias.
int Below(int n);

State Current();
// Puts the sequence back where `state` was; costs as many steps as its draws, or, where the last
// Restore was to the same seed and no further, as many as the draws between the two.
void Restore(State state);

}  // namespace rng
