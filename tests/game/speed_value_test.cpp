/*
 * Passes each speed to SetSpeedValue and then checks both Game.StepDelay, which must be the
 * rounded whole number, and Game.SpeedValue, which must still equal the input.
 */
#include "pacing/speed_value.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "case_name.h"
#include "fixture.h"

namespace {

struct SpeedCase {
  const char* name;
  double speed_value;
  std::int16_t step_delay;
};

void PrintTo(const SpeedCase& c, std::ostream* out) {
  *out << "SpeedValue " << c.speed_value;
}

class SpeedValueTest : public FreshGame, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(SpeedValueTest, StepDelayIsTheValueRoundedHalvesAwayFromZero) {
  SetSpeedValue(GetParam().speed_value);
  EXPECT_EQ(Game.StepDelay, GetParam().step_delay);
  EXPECT_EQ(Game.SpeedValue, GetParam().speed_value) << "the value itself is never rounded";
}

INSTANTIATE_TEST_SUITE_P(
    Values, SpeedValueTest,
    ::testing::Values(SpeedCase{"LevelOne", 90, 90}, SpeedCase{"LevelNine", 10, 10},
                      SpeedCase{"LevelOneAfterAClearing", 90 * 0.985, 89},
                      SpeedCase{"HalfAboveAnEvenNumber", 88.5, 89},
                      SpeedCase{"HalfAboveAnOddNumber", 87.5, 88},
                      SpeedCase{"BelowAHalfRoundsDown", 88.49, 88}, SpeedCase{"LastHalf", 0.5, 1},
                      SpeedCase{"BelowTheLastHalf", 0.49, 0}, SpeedCase{"Zero", 0, 0}),
    CaseName{});

}  // namespace
