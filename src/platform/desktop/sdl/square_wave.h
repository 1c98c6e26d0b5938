// The speaker's tone as samples: a square wave that fades in and out over a few milliseconds,
// so that starting, stopping or changing a tone never clicks. Pure and without SDL, so that the
// tests hear exactly what the sound device plays.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

#include "platform/shared/tone_shape.h"

namespace sdl {

class SquareWave {
 public:
  static constexpr std::int16_t kAmplitude = tone_shape::kAmplitude;
  static constexpr int kRampMilliseconds = tone_shape::kRampMilliseconds;

  explicit SquareWave(int sample_rate)
      : sample_rate_(sample_rate),
        ramp_length_(std::max(1, sample_rate * kRampMilliseconds / 1000)) {}

  // Faded out completely: the last sample was silence and the next is too.
  bool Silent() const { return sounding_hertz_ == 0 && gain_ == 0; }

  // The next samples of the tone `hertz` (0 or less for silence). A tone that differs from the
  // one sounding fades the old one out first; the phase runs on from call to call.
  void Fill(int hertz, std::span<std::int16_t> out) {
    // Above half the sample rate a square wave would fold back into a lower, wrong tone.
    const int wanted = std::clamp(hertz, 0, sample_rate_ / 2);
    for (std::int16_t& sample : out) {
      if (wanted != sounding_hertz_) {
        if (gain_ > 0) {
          --gain_;
        } else {
          Switch(wanted);
        }
      } else if (sounding_hertz_ != 0 && gain_ < ramp_length_) {
        ++gain_;
      }
      const int level = (phase_ < 0x80000000u) ? kAmplitude : -kAmplitude;
      sample = static_cast<std::int16_t>(level * gain_ / ramp_length_);
      phase_ += phase_step_;
    }
  }

 private:
  void Switch(int hertz) {
    sounding_hertz_ = hertz;
    phase_step_ =
        static_cast<std::uint32_t>((std::uint64_t{1} << 32) * static_cast<std::uint64_t>(hertz) /
                                   static_cast<std::uint64_t>(sample_rate_));
  }

  int sample_rate_;
  int ramp_length_;  // samples from silence to full amplitude
  int sounding_hertz_ = 0;
  int gain_ = 0;             // 0 to ramp_length_
  std::uint32_t phase_ = 0;  // one period is 2^32
  std::uint32_t phase_step_ = 0;
};

}  // namespace sdl
