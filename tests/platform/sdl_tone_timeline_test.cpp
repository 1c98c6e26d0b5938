#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/desktop/sdl/tone_timeline.h"

namespace {

using sdl::ToneTimeline;

constexpr int kRate = 44100;
constexpr int kBuffer = 256;
constexpr double kBufferMicroseconds = 1e6 * kBuffer / kRate;
constexpr double kDelay = 2 * kBufferMicroseconds;

// Up to 0.4 ms early or late, as a busy machine's calls come; the same for every run.
double Jitter(int call) {
  return static_cast<double>((call * 7919) % 801 - 400);
}

// The device asks for a buffer every `period` (a buffer's length when its clock agrees with
// ours), from `first_call` on, each call off its beat by `jitter`; each sample's tone.
std::vector<int> Play(ToneTimeline& timeline, double first_call, int buffers,
                      double period = kBufferMicroseconds, double (*jitter)(int) = nullptr) {
  std::vector<int> samples;
  for (int i = 0; i < buffers; ++i) {
    const double off = jitter != nullptr ? jitter(i) : 0;
    const auto now = static_cast<std::int64_t>(first_call + i * period + off);
    timeline.Render(now, kBuffer,
                    [&](int hertz, int run) { samples.insert(samples.end(), run, hertz); });
    EXPECT_EQ(samples.size(), static_cast<std::size_t>((i + 1) * kBuffer));
  }
  return samples;
}

int SamplesOf(const std::vector<int>& samples, int hertz) {
  int count = 0;
  for (const int h : samples) count += h == hertz ? 1 : 0;
  return count;
}

// Samples of the tone `hertz` in one unbroken run, and where it starts.
struct ToneRun {
  std::size_t start = 0;
  int length = 0;
};

// The unbroken runs of the tone `hertz`, in order.
std::vector<ToneRun> RunsOf(const std::vector<int>& samples, int hertz) {
  std::vector<ToneRun> runs;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (samples[i] != hertz) continue;
    if (i == 0 || samples[i - 1] != hertz) runs.push_back({i, 0});
    ++runs.back().length;
  }
  return runs;
}

ToneRun OnlyRunOf(const std::vector<int>& samples, int hertz) {
  const std::vector<ToneRun> runs = RunsOf(samples, hertz);
  EXPECT_EQ(runs.size(), 1u) << "the tone is broken up";
  return runs.empty() ? ToneRun{} : runs.front();
}

int SamplesIn(double microseconds) {
  return static_cast<int>(microseconds * kRate / 1e6 + 0.5);
}

TEST(ToneTimelineTest, AToneShorterThanABufferKeepsItsLength) {
  // As long as the landing thump, started and stopped between two of the device's calls.
  for (const double offset : {0.0, 1000.0, 2500.0, 5000.0}) {
    ToneTimeline timeline(kRate, kDelay);
    const double start = 100'000 + offset;
    timeline.Change(200, static_cast<std::int64_t>(start));
    timeline.Change(0, static_cast<std::int64_t>(start + 8370));
    const std::vector<int> samples = Play(timeline, 100'000 + kBufferMicroseconds, 20);
    EXPECT_NEAR(OnlyRunOf(samples, 200).length, SamplesIn(8370), 1) << "offset " << offset;
  }
}

TEST(ToneTimelineTest, TonesFollowOneAnotherWithTheirLengthsAndGaps) {
  // The closing jingle: 456 Hz, then 228 Hz, 140 ms each, after a pause of 33 ms.
  ToneTimeline timeline(kRate, kDelay);
  timeline.Change(456, 133'000);
  timeline.Change(0, 273'000);
  timeline.Change(228, 273'010);
  timeline.Change(0, 413'010);
  const std::vector<int> samples = Play(timeline, 100'000, 100);
  const ToneRun high = OnlyRunOf(samples, 456);
  const ToneRun low = OnlyRunOf(samples, 228);
  EXPECT_NEAR(high.length, SamplesIn(140'000), 1);
  EXPECT_NEAR(low.length, SamplesIn(140'000), 1);
  EXPECT_NEAR(static_cast<double>(low.start - high.start), SamplesIn(140'010), 1);
  // The first tone starts 33 ms after the first sample's moment, which is the first call's
  // moment less the playback delay.
  EXPECT_NEAR(static_cast<double>(high.start), SamplesIn(33'000 + kDelay), 1);
}

TEST(ToneTimelineTest, ChangesAreKnownBeforeTheirSamplesArePlayed) {
  // The device asks at `now` for samples of the moment `now` less the delay: a change made just
  // before the call is already there, whatever the call's timing within a buffer.
  ToneTimeline timeline(kRate, kDelay);
  std::vector<int> samples;
  for (int i = 0; i < 40; ++i) {
    const auto now = static_cast<std::int64_t>(10'000 + i * kBufferMicroseconds);
    if (i == 10) timeline.Change(1194, now - 1);
    if (i == 12) timeline.Change(0, now - 1);
    timeline.Render(now, kBuffer,
                    [&](int hertz, int run) { samples.insert(samples.end(), run, hertz); });
  }
  EXPECT_NEAR(OnlyRunOf(samples, 1194).length, SamplesIn(2 * kBufferMicroseconds), 1);
}

TEST(ToneTimelineTest, ADeviceWithAClockOfItsOwnHearsEveryToneOnTimeAndWhole) {
  // A device that asks a little faster or slower than its buffers last on our clock (SDL's disk
  // driver asks every 5.2 ms for 5.8 ms of samples), each call a little off its beat, while the
  // game thumps every 300 ms at ever other moments of a buffer (the device open a while, as it
  // stays between the landings of a game). On the device's clock, a buffer
  // is heard when it is asked for, each sample a period's 256th later than the one before:
  // every thump is heard the playback delay after the game sounded it, within a millisecond, and
  // lasts as long as the game sounded it.
  for (const double pace : {0.86, 0.89, 0.95, 1.0, 1.05, 1.2}) {
    ToneTimeline timeline(kRate, kDelay);
    constexpr int kThumps = 40;
    constexpr double kFirstCall = 100'000;
    std::vector<double> thumps;
    for (int i = 0; i < kThumps; ++i) {
      thumps.push_back(kFirstCall + 300'000 + i * 300'000 + i * 577);
      timeline.Change(200, static_cast<std::int64_t>(thumps.back()));
      timeline.Change(0, static_cast<std::int64_t>(thumps.back() + 8370));
    }
    const double period = pace * kBufferMicroseconds;
    const double sample = period / kBuffer;
    const int buffers = static_cast<int>((kThumps * 300'000 + 500'000) / period);
    const std::vector<ToneRun> runs =
        RunsOf(Play(timeline, kFirstCall, buffers, period, Jitter), 200);
    ASSERT_EQ(runs.size(), kThumps) << "pace " << pace;
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const double heard = kFirstCall + static_cast<double>(runs[i].start) * sample;
      EXPECT_NEAR(heard - thumps[i], kDelay, 1'000) << "pace " << pace << ", thump " << i;
      EXPECT_NEAR(runs[i].length * sample, 8370, 2 * sample) << "pace " << pace << ", thump " << i;
    }
  }
}

TEST(ToneTimelineTest, ASilenceKeepsItsLengthOnTheDevicesClock) {
  // The last thump, the closing pause, then the jingle's two tones, on a device that has played
  // a while at its own pace: the pause is heard as long as the game made it.
  for (const double pace : {0.89, 1.0, 1.1}) {
    ToneTimeline timeline(kRate, kDelay);
    constexpr double kFirstCall = 100'000;
    const double thump = kFirstCall + 2'000'000;
    timeline.Change(200, static_cast<std::int64_t>(thump));
    timeline.Change(0, static_cast<std::int64_t>(thump + 8370));
    timeline.Change(456, static_cast<std::int64_t>(thump + 8370 + 33'500));
    timeline.Change(0, static_cast<std::int64_t>(thump + 8370 + 33'500 + 140'000));
    const double period = pace * kBufferMicroseconds;
    const double sample = period / kBuffer;
    const std::vector<int> samples =
        Play(timeline, kFirstCall, static_cast<int>(2'300'000 / period), period, Jitter);
    const ToneRun thump_run = OnlyRunOf(samples, 200);
    const ToneRun jingle = OnlyRunOf(samples, 456);
    const double silence =
        static_cast<double>(jingle.start - thump_run.start - thump_run.length) * sample;
    EXPECT_NEAR(silence, 33'500, 1'000) << "pace " << pace;
    EXPECT_NEAR(jingle.length * sample, 140'000, 1'000) << "pace " << pace;
  }
}

TEST(ToneTimelineTest, AfterAStallPlaybackStartsAfreshWithTheToneInForce) {
  ToneTimeline timeline(kRate, kDelay);
  timeline.Change(456, 10'000);
  Play(timeline, 10'000, 10);
  // Nothing asked for a second; meanwhile the tone changed.
  timeline.Change(228, 500'000);
  const std::vector<int> samples = Play(timeline, 1'100'000, 4);
  EXPECT_EQ(SamplesOf(samples, 228), 4 * kBuffer);
}

TEST(ToneTimelineTest, AToneAfterALongSilenceStartsOnTimeAndKeepsItsLength) {
  // The device closed after the last tone; seconds later a thump opens it again, and its first
  // call comes as late as opening took. Within the playback delay the thump starts where an open
  // device would have played it; later, it starts with the first sample, all of it still there.
  // A device with a pace of its own plays at the pace it had before.
  for (const double pace : {1.0, 0.89}) {
    const double sample = pace * kBufferMicroseconds / kBuffer;
    for (const double opening : {0.0, 3'000.0, 11'000.0, 30'000.0, 200'000.0}) {
      ToneTimeline timeline(kRate, kDelay);
      timeline.Change(456, 10'000);
      timeline.Change(0, 150'000);
      Play(timeline, 10'000, 40, pace * kBufferMicroseconds);
      ASSERT_TRUE(timeline.Idle());
      timeline.Restart();
      constexpr double kThump = 5'000'000;
      timeline.Change(200, static_cast<std::int64_t>(kThump));
      timeline.Change(0, static_cast<std::int64_t>(kThump + 8370));
      const std::vector<int> samples =
          Play(timeline, kThump + opening, 10, pace * kBufferMicroseconds);
      const ToneRun thump = OnlyRunOf(samples, 200);
      EXPECT_NEAR(thump.length * sample, 8370, 1.5 * sample)
          << "pace " << pace << ", opening " << opening;
      const double late = std::max(0.0, opening - kDelay);
      const double heard = opening + static_cast<double>(thump.start) * sample;
      EXPECT_NEAR(heard, kDelay + late, 1.5 * sample) << "pace " << pace << ", opening " << opening;
      EXPECT_TRUE(timeline.Idle());
    }
  }
}

TEST(ToneTimelineTest, ADeviceThatCouldNotOpenDropsWhatWaited) {
  ToneTimeline timeline(kRate, kDelay);
  timeline.Change(200, 1'000);
  EXPECT_FALSE(timeline.Idle());
  timeline.Forget();
  EXPECT_TRUE(timeline.Idle());
  EXPECT_EQ(SamplesOf(Play(timeline, 2'000'000, 4), 200), 0);
}

TEST(ToneTimelineTest, ADeviceThatStoppedAskingKeepsOnlyTheNewestChanges) {
  ToneTimeline timeline(kRate, kDelay);
  for (int i = 0; i < 10 * static_cast<int>(ToneTimeline::kMaxPending); ++i) {
    timeline.Change(i % 2 == 0 ? 200 : 0, 1'000 + i);
  }
  int runs = 0;
  timeline.Render(1'000'000, kBuffer, [&](int, int) { ++runs; });
  EXPECT_LE(runs, static_cast<int>(ToneTimeline::kMaxPending) + 1);
}

}  // namespace
