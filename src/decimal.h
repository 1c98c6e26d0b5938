// The decimal text of a signed 32-bit number, as the game shows scores: its digits, with a
// leading "-" when negative, no blanks.
#pragma once

#include <array>
#include <charconv>
#include <cstdint>

#include "short_string.h"

inline ShortString<11> DecimalText(std::int32_t value) {
  std::array<char, 11> digits{};  // "-2147483648" is the longest
  const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  return ShortString<11>({digits.data(), static_cast<std::size_t>(written.ptr - digits.data())});
}
