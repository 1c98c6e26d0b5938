#include "platform/rng.h"

#include <limits>
#include <optional>
#include <random>

#include "platform/timer.h"

namespace rng {
namespace {

struct Sequence {
  std::mt19937 generator;
  State state;

  std::uint32_t Draw() {
    ++state.draws;
    return static_cast<std::uint32_t>(generator());
  }
};

Sequence& TheSequence() {
  static Sequence sequence;
  return sequence;
}

// Where the last Restore put the sequence: a check restores game after game of one run, each
// further on in the same sequence, and winds on from the game before instead of from the seed.
std::optional<Sequence>& LastRestored() {
  static std::optional<Sequence> restored;
  return restored;
}

}  // namespace

void SeedFromClock() {
  const timer::TimeOfDay now = timer::Now();
  Seed(((now.hour * 60u + now.minute) * 60u + now.second) * 100u + now.hundredths);
}

void Seed(std::uint32_t seed) {
  TheSequence().generator.seed(seed);
  TheSequence().state = {seed, 0};
}

// The standard library's distributions differ between its implementations; this rejection of the
// top remainder is written out so that every build deals the same pieces.
int Below(int n) {
  const auto range = static_cast<std::uint64_t>(n);
  const std::uint64_t span = std::uint64_t{std::numeric_limits<std::uint32_t>::max()} + 1;
  const std::uint64_t accepted = span - span % range;
  for (;;) {
    const std::uint64_t drawn = TheSequence().Draw();
    if (drawn < accepted) return static_cast<int>(drawn % range);
  }
}

State Current() {
  return TheSequence().state;
}

void Restore(State state) {
  std::optional<Sequence>& restored = LastRestored();
  if (restored && restored->state.seed == state.seed && restored->state.draws <= state.draws) {
    TheSequence() = *restored;
  } else {
    Seed(state.seed);
  }
  Sequence& sequence = TheSequence();
  sequence.generator.discard(state.draws - sequence.state.draws);
  sequence.state.draws = state.draws;
  restored = sequence;
}

}  // namespace rng
