#include <gtest/gtest.h>

#include <cstdint>

#include "fixture.h"
#include "game/timing.h"

namespace {

struct SpeedCase {
  double speed_value;
  std::int16_t step_delay;
};

class SpeedValueTest : public FreshGame, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedValueTest, StepDelayIsTheValueRoundedHalvesAwayFromZero) {
  SetSpeedValue(GetParam().speed_value);
  EXPECT_EQ(Game.StepDelay, GetParam().step_delay);
  EXPECT_EQ(Game.SpeedValue, GetParam().speed_value) << "the value itself is never rounded";
}

INSTANTIATE_TEST_SUITE_P(Values, SpeedValueTest,
                         ::testing::Values(SpeedCase{90, 90}, SpeedCase{10, 10},
                                           SpeedCase{90 * 0.985, 89},  // level 1, one clearing
                                           SpeedCase{88.5, 89}, SpeedCase{87.5, 88},
                                           SpeedCase{88.49, 88}, SpeedCase{0.5, 1},
                                           SpeedCase{0.49, 0}, SpeedCase{0, 0}));

}  // namespace
