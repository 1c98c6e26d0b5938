/*
 * Finds tones in a raw recording by measuring the distance between changes of sign. TonesIn cuts
 * the samples into half periods and hands each stretch between zero samples to AddTones, which
 * groups neighbours of like length and makes one tone of each group. SoundAfter works on the same
 * samples but only counts those that are not zero.
 */
#include "speaker_recording.h"

#include <cmath>
#include <cstdint>
#include <sstream>

#include "high_score_file.h"

namespace e2e {
namespace {

std::vector<std::int16_t> Samples(const std::string& path) {
  const Bytes bytes = ReadFileBytes(path).value_or(Bytes{});
  // An odd last byte is dropped, and a file that gives no bytes gives no samples.
  std::vector<std::int16_t> samples(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  }
  return samples;
}

double Milliseconds(std::size_t samples) {
  return static_cast<double>(samples) * 1000.0 / kSampleRate;
}

// Half periods of one sound between silences: runs of samples of one sign.
struct HalfPeriod {
  std::size_t start;
  std::size_t length;
};

bool SameLength(std::size_t a, std::size_t b) {
  const double difference = std::abs(static_cast<double>(a) - static_cast<double>(b));
  // The slack is two samples plus 5% of the longer one: 50 and 54 match (4 against 4.7), 50 and 56
  // do not (6 against 4.8).
  return difference <= 2.0 + 0.05 * static_cast<double>(std::max(a, b));
}

void AddTones(const std::vector<HalfPeriod>& halves, std::vector<Tone>& tones) {
  // Runs of half periods of one length; the first and the last of a sound may be cut short by
  // where the wave's phase stood, so a run of one joins its neighbour.
  std::vector<std::vector<HalfPeriod>> runs;
  // Lengths 20, 50, 50, 50, 30 make one run: the second joins the first and the last joins its
  // neighbour whatever their lengths.
  for (std::size_t i = 0; i < halves.size(); ++i) {
    const bool after_first = i == 1;
    const bool last = i + 1 == halves.size();
    if (!runs.empty() &&
        (after_first || last || SameLength(halves[i].length, halves[i - 1].length))) {
      runs.back().push_back(halves[i]);
    } else {
      runs.push_back({halves[i]});
    }
  }
  for (const auto& run : runs) {
    // A run of three or more leaves its outer halves out of the average; a shorter one uses all it
    // has, so the divisor is never zero. In the example above the mean is 50, which gives 44100 /
    // 100 = 441 Hz. The tone's duration still covers the outer halves.
    const std::size_t from = run.size() > 2 ? 1 : 0;
    const std::size_t to = run.size() > 2 ? run.size() - 1 : run.size();
    double total = 0;
    for (std::size_t i = from; i < to; ++i) total += static_cast<double>(run[i].length);
    const double half = total / static_cast<double>(to - from);
    const std::size_t end = run.back().start + run.back().length;
    tones.push_back({kSampleRate / (2 * half), Milliseconds(run.front().start),
                     Milliseconds(end - run.front().start)});
  }
}

}  // namespace

std::vector<Tone> TonesIn(const std::string& path) {
  const std::vector<std::int16_t> samples = Samples(path);
  std::vector<Tone> tones;
  std::vector<HalfPeriod> halves;
  for (std::size_t i = 0; i < samples.size();) {
    if (samples[i] == 0) {
      // During a longer silence `halves` is already empty, and AddTones then adds nothing.
      AddTones(halves, tones);
      halves.clear();
      ++i;
      continue;
    }
    const bool positive = samples[i] > 0;
    std::size_t j = i;
    while (j < samples.size() && samples[j] != 0 && (samples[j] > 0) == positive) ++j;
    halves.push_back({i, j - i});
    i = j;
  }
  // A recording that ends in the middle of a sound still has its last halves waiting.
  AddTones(halves, tones);
  return tones;
}

long SoundAfter(const std::string& path, double ms) {
  const std::vector<std::int16_t> samples = Samples(path);
  long sound = 0;
  for (std::size_t i = static_cast<std::size_t>(ms * kSampleRate / 1000.0); i < samples.size();
       ++i) {
    sound += samples[i] != 0 ? 1 : 0;
  }
  return sound;
}

std::string Describe(const std::vector<Tone>& tones) {
  std::ostringstream out;
  for (const Tone& tone : tones) {
    out << std::lround(tone.hertz) << " Hz at " << std::lround(tone.start_ms) << " ms for "
        << tone.length_ms << " ms\n";
  }
  return out.str();
}

}  // namespace e2e
