// A clock that reads in steps, as a browser's clock does (its guard against timing attacks): the
// time rounded down to a whole step, or, jittering, moved on to the next step at a moment within
// each step that is chosen anew for every step. The test backend's monotonic clock reads this
// way when a test asks, and so can a test's own clock.
#pragma once

#include <cmath>
#include <cstdint>

namespace stepped_clock {

// `step` 0 or less: the time itself.
inline double Reading(double time, double step, bool jitter) {
  if (step <= 0) return time;
  const double whole = std::floor(time / step);
  if (!jitter) return whole * step;
  // Where within this step the reading moves on: the same for the step every time it is read.
  std::uint64_t mixed = static_cast<std::uint64_t>(static_cast<std::int64_t>(whole));
  mixed = (mixed ^ (mixed >> 30)) * 0xBF58476D1CE4E5B9ULL;
  mixed = (mixed ^ (mixed >> 27)) * 0x94D049BB133111EBULL;
  mixed ^= mixed >> 31;
  const double moves_at = static_cast<double>(mixed >> 11) / 9007199254740992.0;
  return (time / step - whole >= moves_at ? whole + 1 : whole) * step;
}

}  // namespace stepped_clock
