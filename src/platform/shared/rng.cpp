#include "platform/rng.h"

#include <random>

#include "platform/timer.h"

namespace rng {
namespace {
std::mt19937& Generator() {
  static std::mt19937 generator;
  return generator;
}
}  // namespace

void SeedFromClock() {
  const timer::TimeOfDay now = timer::Now();
  Seed(((now.hour * 60u + now.minute) * 60u + now.second) * 100u + now.hundredths);
}

void Seed(std::uint32_t seed) {
  Generator().seed(seed);
}

int Below(int n) {
  return std::uniform_int_distribution<int>(0, n - 1)(Generator());
}

}  // namespace rng
