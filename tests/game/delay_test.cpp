#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "fixture.h"
#include "game/timing.h"
#include "game_test_support.h"

namespace {

struct DelayCase {
  std::int32_t count;
  std::vector<BusyRun> runs;
};

class DelayTest : public FreshGame, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(DelayTest, RunsSixPassesOfThreeHundredPerCount) {
  Delay(GetParam().count);
  EXPECT_EQ(BusyRuns(), GetParam().runs);
}

INSTANTIATE_TEST_SUITE_P(Counts, DelayTest,
                         ::testing::Values(DelayCase{0, {}}, DelayCase{-1, {}},
                                           DelayCase{std::numeric_limits<std::int32_t>::min() / 6,
                                                     {}},
                                           DelayCase{1, {{6, 300}}}, DelayCase{2, {{12, 300}}},
                                           DelayCase{620 * 273, {{620 * 273 * 6, 300}}}));

}  // namespace
