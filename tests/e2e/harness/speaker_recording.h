// The speaker's sound as SDL's disk driver wrote it: 44100 samples a second, signed 16-bit
// little-endian, mono. The tones are found in it as runs of a square wave between silences.
#pragma once

#include <string>
#include <vector>

#include "pacing/unit.h"

namespace e2e {

inline constexpr double kSampleRate = 44100;

struct Tone {
  double hertz = 0;
  double start_ms = 0;
  double length_ms = 0;
};

// Every tone in the recording, in order. A change of pitch without silence between starts a new
// tone.
std::vector<Tone> TonesIn(const std::string& path);
// The number of sound samples after `ms` that are not silent.
long SoundAfter(const std::string& path, double ms);

std::string Describe(const std::vector<Tone>& tones);

}  // namespace e2e
