#include <gtest/gtest.h>

#include "platform/desktop/sdl/device_clock.h"

namespace {

using sdl::DeviceClock;

constexpr double kNominal = 1e6 / 44100;
constexpr int kBuffer = 256;

// Up to 0.4 ms early or late, as a busy machine's calls come.
double Jitter(int call) {
  return static_cast<double>((call * 7919) % 801 - 400);
}

TEST(DeviceClockTest, LearnsTheDevicesPaceAndWhereItStandsThroughTheJitterOfItsCalls) {
  for (const double pace : {0.89, 1.0, 1.15}) {
    DeviceClock clock(kNominal);
    const double period = pace * kNominal * kBuffer;
    DeviceClock::Reading reading{};
    for (int call = 0; call < 200; ++call) {
      const double beat = 1'000'000 + call * period;
      reading = clock.Asked(beat + Jitter(call), kBuffer);
      if (call + 1 < static_cast<int>(DeviceClock::kFewest)) {
        EXPECT_EQ(reading.microseconds_per_sample, kNominal) << "too few calls to tell";
        EXPECT_EQ(reading.moment, beat + Jitter(call));
      } else if (call >= 60) {
        EXPECT_NEAR(reading.microseconds_per_sample, pace * kNominal, 0.005 * kNominal)
            << "pace " << pace << ", call " << call;
        EXPECT_NEAR(reading.moment, beat, 250) << "pace " << pace << ", call " << call;
      }
    }
  }
}

TEST(DeviceClockTest, AfterARestartOrAStallItStandsWhereTheNextCallComesAtThePaceItHad) {
  for (const bool stall : {false, true}) {
    DeviceClock clock(kNominal);
    const double period = 0.89 * kNominal * kBuffer;
    for (int call = 0; call < 100; ++call) clock.Asked(call * period, kBuffer);
    if (!stall) clock.Restart();
    // Much later, off the old beat: only this call says where the device is.
    const double again = 100 * period + DeviceClock::kStall + 1'234;
    const DeviceClock::Reading reading = clock.Asked(again, kBuffer);
    EXPECT_EQ(reading.moment, again) << "stall " << stall;
    EXPECT_NEAR(reading.microseconds_per_sample, 0.89 * kNominal, 1e-6) << "stall " << stall;
  }
}

TEST(DeviceClockTest, CallsThatSeemFarFromAnyPaceLeaveThePaceItHad) {
  DeviceClock clock(kNominal);
  // Every call at once, as a device filling its queue after it opened does.
  for (int call = 0; call < 20; ++call) {
    const DeviceClock::Reading reading = clock.Asked(5'000, kBuffer);
    EXPECT_EQ(reading.microseconds_per_sample, kNominal);
  }
}

}  // namespace
