/*
 * Runs Delay for a table of counts and compares the busy-loop runs recorded by the test backend,
 * both their sizes and whether the time was waited out. Counts of zero or less must leave no run
 * at all.
 */
#include "pacing/delay.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "fixture.h"
#include "game_test_support.h"

namespace {

struct DelayCase {
  const char* name;
  std::int32_t count;
  std::vector<BusyRun> runs;
};

void PrintTo(const DelayCase& c, std::ostream* out) {
  *out << "count " << c.count;
}

class DelayTest : public FreshGame, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(DelayTest, WaitsForSixPassesOfThreeHundredPerCountWithoutSpinning) {
  Delay(GetParam().count);
  EXPECT_EQ(BusyRuns(), GetParam().runs);
  for (const headless::BusyCall& call : headless::BusyCalls()) {
    EXPECT_TRUE(call.waited) << "a pause waits for its iterations' time instead of running them";
  }
}

// Dividing the lowest value by 6 keeps count * 6 inside 32 bits. A count of 2 must give one run of
// 12 passes, not two runs of 6.
INSTANTIATE_TEST_SUITE_P(
    Counts, DelayTest,
    ::testing::Values(DelayCase{"Zero", 0, {}}, DelayCase{"MinusOne", -1, {}},
                      DelayCase{"MostNegative", std::numeric_limits<std::int32_t>::min() / 6, {}},
                      DelayCase{"One", 1, {{6, 300}}}, DelayCase{"Two", 2, {{12, 300}}},
                      // The slowest fall step at today's units.
                      DelayCase{"LevelOneStep", 620 * 273, {{620 * 273 * 6, 300}}}),
    CaseName{});

}  // namespace
