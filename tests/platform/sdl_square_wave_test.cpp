/*
 * Checks the samples of a square wave generator for pitch, loudness and freedom from clicks. The
 * wave keeps its phase and its loudness between calls, so a test plays a tone past its ramp first
 * and measures what follows. Starting, stopping and changing pitch all go through a ramp, and a
 * pitch of zero or less means silence.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/desktop/sdl/square_wave.h"

namespace {

using sdl::SquareWave;

constexpr int kRate = 44100;
// Multiplied before dividing, as whole numbers: dividing first would lose the part of a thousand
// in the rate.
constexpr int kRampSamples = kRate * SquareWave::kRampMilliseconds / 1000;

// Asks for all samples in one call. Successive calls on the same wave continue one sound.
std::vector<std::int16_t> Play(SquareWave& wave, int hertz, int samples) {
  std::vector<std::int16_t> out(samples);
  wave.Fill(hertz, out);
  return out;
}

// Sign changes in `samples`: two per period of a square wave.
int ZeroCrossings(const std::vector<std::int16_t>& samples) {
  int crossings = 0;
  int last_sign = 0;
  for (const std::int16_t s : samples) {
    const int sign = (s > 0) - (s < 0);
    // Zeros are passed over, so plus, zero, minus counts as one crossing, and silence at the start
    // counts as none.
    if (sign != 0 && last_sign != 0 && sign != last_sign) ++crossings;
    if (sign != 0) last_sign = sign;
  }
  return crossings;
}

// The largest magnitude of either sign; 0 for no samples.
int Peak(const std::vector<std::int16_t>& samples) {
  int peak = 0;
  for (const std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
  return peak;
}

bool AllSilent(const std::vector<std::int16_t>& samples) {
  for (const std::int16_t s : samples) {
    if (s != 0) return false;
  }
  return true;
}

class ToneFrequency : public testing::TestWithParam<int> {};

// At 456 Hz a second should have 912 crossings. One more or less is allowed, as the second may
// begin anywhere in a period: at 22050 Hz every sample changes sign, yet 44100 samples have just
// 44099 places between them.
TEST_P(ToneFrequency, OneSecondHasTwoCrossingsPerHertz) {
  const int hertz = GetParam();
  SquareWave wave(kRate);
  // Gets the starting ramp out of the way, so that the measured second is at full loudness.
  Play(wave, hertz, kRampSamples * 2);
  const auto second = Play(wave, hertz, kRate);
  EXPECT_NEAR(ZeroCrossings(second), 2 * hertz, 1);
  EXPECT_EQ(Peak(second), SquareWave::kAmplitude);
}

// The tones the game plays, and the ends of the useful range.
INSTANTIATE_TEST_SUITE_P(SquareWave, ToneFrequency,
                         testing::Values(37, 200, 228, 456, 1194, 10000, kRate / 2));

TEST(SquareWave, IsSilentUntilAToneStarts) {
  SquareWave wave(kRate);
  EXPECT_TRUE(AllSilent(Play(wave, 0, 4096)));
  EXPECT_TRUE(AllSilent(Play(wave, -5, 4096)));
}

// Magnitudes are compared, not samples, because the wave changes sign while the ramp rises.
TEST(SquareWave, StartsWithARampToFullAmplitude) {
  SquareWave wave(kRate);
  const auto start = Play(wave, 456, kRampSamples * 3);
  EXPECT_LE(std::abs(start[0]), SquareWave::kAmplitude / 50);
  for (int i = 1; i <= kRampSamples; ++i) {
    ASSERT_LE(std::abs(start[i - 1]), std::abs(start[i])) << "sample " << i;
  }
  const auto first_full = std::find_if(start.begin(), start.end(), [](std::int16_t s) {
    return std::abs(s) == SquareWave::kAmplitude;
  });
  // Without a full sample the distances below would measure the whole buffer.
  ASSERT_NE(first_full, start.end());
  // A ramp of a few milliseconds: long enough not to click, short enough to sound at once.
  EXPECT_GE(first_full - start.begin(), kRate / 1000);
  // At 44100 Hz, full loudness must come from 44 to 441 samples after the start.
  EXPECT_LE(first_full - start.begin(), kRate * 10 / 1000);
}

TEST(SquareWave, StopsWithARampIntoSilence) {
  SquareWave wave(kRate);
  Play(wave, 228, kRate / 10);
  const auto stop = Play(wave, 0, kRampSamples * 3);
  // The ramp sets out from the loudness the tone had; a drop at the first sample would click.
  EXPECT_GT(std::abs(stop[0]), SquareWave::kAmplitude * 9 / 10);
  for (int i = 1; i < static_cast<int>(stop.size()); ++i) {
    ASSERT_GE(std::abs(stop[i - 1]), std::abs(stop[i])) << "sample " << i;
  }
  // One sample of slack after the ramp, then nothing but zeros.
  const auto tail = std::vector<std::int16_t>(stop.begin() + kRampSamples + 1, stop.end());
  EXPECT_TRUE(AllSilent(tail));
  EXPECT_TRUE(AllSilent(Play(wave, 0, 4096)));
}

TEST(SquareWave, ChangesFrequencyThroughSilence) {
  SquareWave wave(kRate);
  Play(wave, 200, kRate / 10);
  // Room for a ramp down, a ramp up and two samples to spare.
  const auto change = Play(wave, 1194, kRampSamples * 2 + 2);
  // Ordered by magnitude, since a plain minimum would find the lowest negative sample instead of
  // the quietest.
  const auto quietest = std::min_element(change.begin(), change.end(),
                                         [](auto a, auto b) { return std::abs(a) < std::abs(b); });
  EXPECT_EQ(*quietest, 0);
  const auto after = Play(wave, 1194, kRate);
  EXPECT_NEAR(ZeroCrossings(after), 2 * 1194, 1);
}

TEST(SquareWave, KeepsItsPhaseFromCallToCall) {
  SquareWave whole(kRate);
  SquareWave pieces(kRate);
  const auto expected = Play(whole, 456, 3000);
  std::vector<std::int16_t> joined;
  // The lengths add up to 3000. The first cut comes after a single sample, inside the ramp, so the
  // ramp must carry over as well as the phase.
  for (const int length : {1, 511, 700, 1000, 788}) {
    const auto piece = Play(pieces, 456, length);
    joined.insert(joined.end(), piece.begin(), piece.end());
  }
  EXPECT_EQ(joined, expected);
}

// 30000 Hz is held to 22050 Hz, which gives 44100 crossings a second.
TEST(SquareWave, ClampsFrequenciesAboveHalfTheSampleRate) {
  SquareWave wave(kRate);
  Play(wave, 30000, kRampSamples * 2);
  EXPECT_NEAR(ZeroCrossings(Play(wave, 30000, kRate)), kRate, 1);
}

}  // namespace
