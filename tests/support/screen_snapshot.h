// The whole screen as it stands. Copied at once rather than read pixel by pixel, so that taking a
// picture adds nothing to the count of probes the game's reads are measured by.
#pragma once

#include <cstdint>

#include "platform/screen.h"

inline screen::Pixels Snapshot() {
  std::uint64_t seen = ~std::uint64_t{0};
  screen::Pixels pixels{};
  screen::CopyIfChanged(seen, pixels);
  return pixels;
}
