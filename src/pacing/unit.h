// The unit of every pause: Delay(Game.CalibrationUnits) lasts 2.79 ms on any machine. The speed
// measurement times a run of the busy loop and sets CalibrationUnits from it, and one count of a
// Delay waits as long as a few passes of the same loop take; together they make the unit.
#pragma once

#include <cstdint>

// The speed measurement's run of the busy loop.
inline constexpr std::int32_t kMeasuredPasses = 3000;
inline constexpr std::uint16_t kMeasuredIterations = 2000;
// CalibrationUnits is this over the hundredths of a second that run took.
inline constexpr double kUnitsTimesHundredths = 930.0;
// What one count of a Delay waits for.
inline constexpr std::int32_t kDelayPasses = 6;
inline constexpr std::uint16_t kDelayIterations = 300;

inline constexpr double kUnitMilliseconds = 2.79;
static_assert(kUnitsTimesHundredths * 10.0 * (kDelayPasses * kDelayIterations) /
                      (static_cast<double>(kMeasuredPasses) * kMeasuredIterations) ==
                  kUnitMilliseconds,
              "a unit is CalibrationUnits counts of a Delay, measured against the timed run");
