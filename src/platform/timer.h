// The clocks: the time of day in hundredths, and a monotonic clock for measurements.
#pragma once

#include <cstdint>

namespace timer {

struct TimeOfDay {
  std::uint16_t hour = 0;
  std::uint16_t minute = 0;
  std::uint16_t second = 0;
  std::uint16_t hundredths = 0;
};

TimeOfDay Now();
std::int64_t MonotonicMicroseconds();

}  // namespace timer
