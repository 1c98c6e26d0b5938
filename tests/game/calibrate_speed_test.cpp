#include "game/calibrate_speed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "fixture.h"
#include "game/intro.h"
#include "game_test_support.h"

namespace {

using test_cases::PrintTo;

class CalibrateSpeedTest : public FreshGame {
 protected:
  // The measured loop runs 6,000,000 iterations; it takes `hundredths` when each costs this.
  static void LoopTakes(double hundredths) {
    headless::SetMicrosecondsPerIteration(hundredths * 10000 / 6'000'000);
  }
  // The runs of the measured loop; the single passes between them watch the clock for its step.
  static std::size_t MeasuredRuns() {
    const std::vector<BusyRun> runs = BusyRuns();
    return static_cast<std::size_t>(std::count(runs.begin(), runs.end(), BusyRun{3000, 2000}));
  }
};

TEST_F(CalibrateSpeedTest, WritesTheLoadingLineBelowTheGreetingInLightGrey) {
  LoopTakes(1.5);
  ShowIntro();
  const std::size_t greeting_runs = headless::ConsoleRuns().size();
  CalibrateSpeed();
  const std::vector<headless::ConsoleRun> runs = headless::ConsoleRuns();
  ASSERT_EQ(runs.size(), greeting_runs + 1);
  EXPECT_EQ(runs.back().colour, 7);
  EXPECT_EQ(runs.back().text, "\n                  Loading, loading, loading ... DONE\n");
}

// "1_5Hundredths" for a loop that takes 1.5 hundredths.
template <class Case>
std::string HundredthsName(const ::testing::TestParamInfo<Case>& param) {
  std::ostringstream name;
  name << param.param.hundredths;
  std::string text = name.str();
  std::replace(text.begin(), text.end(), '.', '_');
  return text + "Hundredths";
}

struct RunsCase {
  double hundredths;
  std::size_t runs;
};

void PrintTo(const RunsCase& c, std::ostream* out) {
  *out << c.hundredths << " hundredths a loop, " << c.runs << " runs";
}

class MeasuringTimeTest : public CalibrateSpeedTest,
                          public ::testing::WithParamInterface<RunsCase> {};

TEST_P(MeasuringTimeTest, RunsTheWholeLoopAgainUntilAFifthOfASecondHasPassed) {
  LoopTakes(GetParam().hundredths);
  CalibrateSpeed();
  EXPECT_EQ(MeasuredRuns(), GetParam().runs);
  for (const headless::BusyCall& call : headless::BusyCalls()) {
    EXPECT_FALSE(call.waited) << "the measurement runs the busy loop itself";
    if (BusyRun{call.passes, call.inner} != BusyRun{3000, 2000}) {
      EXPECT_EQ(BusyRun(call.passes, call.inner), BusyRun(1, 2000)) << "a pass watching the clock";
    }
  }
}

TEST_P(MeasuringTimeTest, HandsThePausesTheTimeOfOneIteration) {
  LoopTakes(GetParam().hundredths);
  CalibrateSpeed();
  EXPECT_NEAR(headless::IterationMicroseconds(), GetParam().hundredths * 10000 / 6'000'000,
              1.0 / 6'000'000);
}

INSTANTIATE_TEST_SUITE_P(Machines, MeasuringTimeTest,
                         ::testing::Values(RunsCase{1.5, 14},  // 14 x 15 ms: the first past 200
                                           RunsCase{2, 10},    // 10 x 20 ms: exactly 200
                                           RunsCase{0.1, 200},
                                           // A slow machine: a second run to agree with.
                                           RunsCase{620, 2}),
                         HundredthsName<RunsCase>);

// Runs of 15 ms, some of them slowed: 20, 17, 15, 18, 16, 19 ms, twice, and then 15 ms again. The
// fastest gives 620 units; the first would give 465, the last of the fifth of a second 489, the
// mean 531.
TEST_F(CalibrateSpeedTest, TakesTheFastestRunOfTheMeasuringTime) {
  LoopTakes(1.5);
  headless::SlowBusyLoopRuns({5000, 2000, 0, 3000, 1000, 4000, 5000, 2000, 0, 3000, 1000, 4000});
  CalibrateSpeed();
  EXPECT_EQ(Game.CalibrationUnits, 620);
  EXPECT_NEAR(headless::IterationMicroseconds(), 15'000.0 / 6'000'000, 1.0 / 6'000'000);
}

struct StopCase {
  const char* name;
  std::vector<std::int64_t> slowdowns;  // microseconds added to each run in turn
  std::size_t runs;
};

class StoppedMeasurementTest : public CalibrateSpeedTest,
                               public ::testing::WithParamInterface<StopCase> {};

// Ctrl+Z, a suspended laptop or heavy swapping during a run of 15 ms: the interrupted run must
// not be taken for the machine's speed, or every pause of the run would be over at once. A run or
// two more are enough.
TEST_P(StoppedMeasurementTest, AnInterruptedRunIsNotTakenForTheMachinesSpeed) {
  LoopTakes(1.5);
  headless::SlowBusyLoopRuns(GetParam().slowdowns);
  CalibrateSpeed();
  EXPECT_EQ(Game.CalibrationUnits, 620);
  EXPECT_EQ(MeasuredRuns(), GetParam().runs);
}

INSTANTIATE_TEST_SUITE_P(
    Stops, StoppedMeasurementTest,
    ::testing::Values(StopCase{"AFifthOfASecondInTheFirstRun", {200'000}, 3},
                      StopCase{"FiveSecondsInTheFirstRun", {5'000'000}, 3},
                      // Past the longest measuring time the fastest of two runs is taken.
                      StopCase{"AMinuteInTheFirstRun", {60'000'000}, 2},
                      StopCase{"FiveSecondsInTheSecondRun", {0, 5'000'000}, 3},
                      StopCase{"StoppedTwiceInARow", {5'000'000, 3'000'000}, 4}),
    CaseName{});

struct MeasurementCase {
  double hundredths;
  std::int32_t units;
};

void PrintTo(const MeasurementCase& c, std::ostream* out) {
  *out << c.hundredths << " hundredths, " << c.units << " units";
}

class MeasurementTest : public CalibrateSpeedTest,
                        public ::testing::WithParamInterface<MeasurementCase> {};

TEST_P(MeasurementTest, UnitsAre930PerHundredthRoundedHalvesAwayFromZero) {
  LoopTakes(GetParam().hundredths);
  CalibrateSpeed();
  EXPECT_EQ(Game.CalibrationUnits, GetParam().units);
}

INSTANTIATE_TEST_SUITE_P(Measurements, MeasurementTest,
                         ::testing::Values(
                             // Today's machines: the loop takes a hundredth or two, measured to the
                             // microsecond, so neighbouring measurements give neighbouring units.
                             MeasurementCase{1.5, 620}, MeasurementCase{1.49, 624},
                             MeasurementCase{1.51, 616}, MeasurementCase{1, 930},
                             MeasurementCase{2, 465}, MeasurementCase{0.1, 9300},
                             // Slow machines: the unit grows coarse and then vanishes.
                             MeasurementCase{310, 3}, MeasurementCase{620, 2},
                             MeasurementCase{621, 1}, MeasurementCase{1860, 1},
                             MeasurementCase{1861, 0}, MeasurementCase{5000, 0}),
                         HundredthsName<MeasurementCase>);

}  // namespace
