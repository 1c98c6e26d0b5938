#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "case_name.h"
#include "fixture.h"
#include "game/calibrate_speed.h"
#include "game_state.h"
#include "pacing/unit.h"
#include "platform/busy_loop.h"
#include "platform/headless/stepped_clock.h"
#include "platform/web/pause_timeline.h"

namespace {

using test_cases::PrintTo;

// A run of the measured loop in a browser's WebAssembly: 8 ms.
constexpr double kIterationMicroseconds = 8000.0 / 6'000'000;

// A page as the browser gives it: its true time, its clock as the page reads it (each reading
// costs 50 ns), timers that fire up to a millisecond late, and the busy loop.
struct FakePage {
  double step = 0;
  bool jitters = false;
  double time = 1000.0;
  std::uint64_t wakes = 0;
  // The page's process is put aside for this long at the n-th run of the busy loop.
  std::uint64_t put_aside_at_spin = 0;
  double put_aside_for = 0;
  std::uint64_t spins = 0;

  double Now() {
    time += 0.00005;
    return stepped_clock::Reading(time, step, jitters);
  }
  void SleepUntil(double moment) {
    const double delay = std::max(moment - Now(), 0.0);
    // Late by a share of a millisecond that differs from wake to wake.
    time += delay + static_cast<double>((wakes++ * 7919) % 1000) / 1000.0;
  }
  void Spin(std::int32_t passes, std::uint16_t inner) {
    time += static_cast<double>(passes) * inner * kIterationMicroseconds / 1000.0;
    if (++spins == put_aside_at_spin) time += put_aside_for;
  }
  void ThrowIfQuit() {}
};

struct ClockCase {
  const char* name;
  double step_microseconds;
  bool jitters;
};

class SteppedClockTest : public FreshGame, public ::testing::WithParamInterface<ClockCase> {
 protected:
  // The speed measurement on the test backend's clock, stepping as this case's, after
  // `iterations_before` iterations have moved it on to another phase of its steps.
  static double MeasuredIterationMicroseconds(std::uint64_t iterations_before) {
    headless::Reset();
    Game = GameState{};
    headless::SetMicrosecondsPerIteration(kIterationMicroseconds);
    headless::SetClockStep(GetParam().step_microseconds, GetParam().jitters);
    busy_loop::Run(static_cast<std::int32_t>(iterations_before / 1000), 1000);
    CalibrateSpeed();
    return headless::IterationMicroseconds();
  }
};

TEST_P(SteppedClockTest, TheUnitIsMeasuredWithinOnePercent) {
  for (std::uint64_t phase = 0; phase < 8; ++phase) {
    const double measured = MeasuredIterationMicroseconds(phase * 377'000);
    EXPECT_NEAR(measured / kIterationMicroseconds, 1.0, 0.01) << "phase " << phase;
    EXPECT_NEAR(Game.CalibrationUnits, 930.0 / 0.8, 0.01 * 930.0 / 0.8) << "phase " << phase;
  }
}

// Every pause of a game in the order it comes, in units: the opening pause after the level key,
// fall steps of level 1, a landing and a wiped row, then the speed's own range down to its
// fastest, and the end of the game.
struct Pause {
  std::int32_t units;
  bool after_a_key;  // the game waited for a key before it
  bool fall_step;
};

std::vector<Pause> AGamesPauses() {
  std::vector<Pause> pauses{{90, true, false}};
  for (const std::int32_t step : {273, 153, 93, 33, 9, 3}) {
    for (int i = 0; i < 6; ++i) pauses.push_back({step, false, true});
    pauses.push_back({3, false, false});  // the landing
    pauses.push_back({3, false, false});  // a row's tone
    pauses.push_back({1, false, false});  // and its silence
  }
  for (const std::int32_t units : {12, 50, 50}) pauses.push_back({units, false, false});
  return pauses;
}

TEST_P(SteppedClockTest, EveryPauseKeepsItsLength) {
  for (std::uint64_t phase = 0; phase < 4; ++phase) {
    FakePage page{GetParam().step_microseconds / 1000.0, GetParam().jitters,
                  1000.0 + 0.37 * static_cast<double>(phase)};
    pause_timeline::Timeline<FakePage> timeline(page);
    timeline.SetIterationMilliseconds(MeasuredIterationMicroseconds(phase * 377'000) / 1000.0);
    std::vector<double> fall_step_errors;
    for (const Pause& pause : AGamesPauses()) {
      // A key read, or the game's own work of some microseconds.
      page.time += pause.after_a_key ? 700.0 : 0.01;
      const double nominal = pause.units * kUnitMilliseconds;
      const double start = page.time;
      timeline.Wait(nominal);
      const double error = (page.time - start - nominal) / nominal;
      // Within 1 %; but where the clock jitters, a pause that gives the browser its turn (every
      // one of 20 ms or more, and one in every 33 ms of shorter ones) knows each of its ends
      // only from a step of the clock: within a step.
      const double allowed = std::max(0.01, GetParam().jitters ? page.step / nominal : 0.0);
      EXPECT_LE(std::abs(error), allowed) << "phase " << phase << ": a pause of " << pause.units
                                          << " units lasted " << page.time - start << " ms";
      if (pause.fall_step) fall_step_errors.push_back(error);
    }
    std::sort(fall_step_errors.begin(), fall_step_errors.end());
    EXPECT_LE(std::abs(fall_step_errors[fall_step_errors.size() / 2]), 0.005) << "phase " << phase;
  }
}

// The system puts the page aside for 5 ms early in a pause: the loop's iterations then fall behind
// the time, and the clock ends the pause soon after its deadline (within what it can tell).
TEST_P(SteppedClockTest, APauseSpunWhileThePageIsPutAsideEndsSoonAfterItsDeadline) {
  FakePage page{GetParam().step_microseconds / 1000.0, GetParam().jitters};
  pause_timeline::Timeline<FakePage> timeline(page);
  timeline.SetIterationMilliseconds(kIterationMicroseconds / 1000.0);
  timeline.Wait(kUnitMilliseconds);  // the first pause learns the clock
  const double nominal = 3 * kUnitMilliseconds;
  page.put_aside_at_spin = page.spins + 1;
  page.put_aside_for = 5.0;
  const double start = page.time;
  timeline.Wait(nominal);
  EXPECT_GE(page.time - start, nominal);
  EXPECT_LE(page.time - start, nominal + 4 * page.step + 0.3);
}

INSTANTIATE_TEST_SUITE_P(Clocks, SteppedClockTest,
                         ::testing::Values(ClockCase{"Microsecond", 0, false},
                                           ClockCase{"FiveMicroseconds", 5, false},
                                           ClockCase{"FiveMicrosecondsJittering", 5, true},
                                           ClockCase{"TenthOfAMillisecond", 100, false},
                                           ClockCase{"TenthOfAMillisecondJittering", 100, true},
                                           ClockCase{"Millisecond", 1000, false},
                                           ClockCase{"MillisecondJittering", 1000, true}),
                         CaseName{});

}  // namespace
