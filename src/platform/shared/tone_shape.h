// The speaker's tone as every backend plays it: a square wave of one loudness that fades in and
// out over a millisecond at every change, so that starting, stopping or changing a tone never
// clicks.
#pragma once

#include <cstdint>

namespace tone_shape {

inline constexpr std::int16_t kAmplitude = 6000;  // of 32767: loud enough, never harsh
inline constexpr std::int16_t kFullScale = 32767;
inline constexpr int kRampMilliseconds = 1;

}  // namespace tone_shape
