/*
 * Checks what SetUpGame leaves behind: the drawn screen, the reset game state and the opening
 * pause. Each test first dirties the screen or the Game fields, so that a value SetUpGame forgets
 * to reset shows up as a failure. The expected picture is built pixel by pixel, without the
 * drawing routines under test for the well.
 */
#include "game/game_set_up.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fixture.h"
#include "game/graphics_start.h"
#include "game_test_support.h"

namespace {

class SetUpGameTest : public FreshGame {
 protected:
  void SetUp() override {
    FreshGame::SetUp();
    OpenGraphics();
    Game.CalibrationUnits = 7;
    Game.Level = 1;
  }
};

// The well's floor and walls: three lines of width 3 in yellow.
screen::Pixels ExpectedScreen(const std::vector<bool>& caption) {
  screen::Pixels pixels{};
  // Both ends of each range are painted. The walls stop at row 463 and the floor spans columns 238
  // to 463, so the outer corner pixels (237, 464) and (464, 464) stay blank.
  const auto paint = [&](int x1, int x2, int y1, int y2, std::uint8_t colour) {
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x)
        pixels[static_cast<std::size_t>(y * screen::kWidth + x)] = colour;
    }
  };
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i]) pixels[i] = 2;
  }
  paint(238, 463, 462, 464, 14);
  paint(237, 239, 0, 463, 14);
  paint(462, 464, 0, 463, 14);
  return pixels;
}

class SetUpScreenTest : public SetUpGameTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SetUpScreenTest, ClearsAndDrawsTheCaptionOnlyWithThePreviewAndTheWell) {
  Game.ShowNext = GetParam();
  // The mask has to be taken before the leftovers are drawn, because TextMask clears the screen
  // before and after its own drawing.
  const std::vector<bool> caption = Game.ShowNext
                                        ? TextMask(0, 202, "NEXT :")
                                        : std::vector<bool>(screen::kWidth * screen::kHeight);
  // What the last game left behind.
  screen::SetColour(5);
  screen::Text(30, 380, "12345");
  screen::Line(300, 200, 400, 200);

  SetUpGame();
  EXPECT_EQ(Snapshot(), ExpectedScreen(caption));
}

INSTANTIATE_TEST_SUITE_P(Preview, SetUpScreenTest, ::testing::Bool(), [](const auto& preview) {
  return std::string(preview.param ? "On" : "Off");
});

struct LevelCase {
  std::int16_t level;
  std::int16_t step_delay;
};

void PrintTo(const LevelCase& c, std::ostream* out) {
  *out << "level " << c.level;
}

class SetUpSpeedTest : public SetUpGameTest, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(SetUpSpeedTest, StartsTheLevelsSpeedAFreshScoreAndTheOpeningPause) {
  Game.Level = GetParam().level;
  // Leftovers of an earlier game, chosen to differ from the values expected after the set-up.
  Game.SpeedValue = 12.3;
  Game.StepDelay = 12;
  Game.Score = 4321;
  Game.ScoreText.Assign("4321");
  Game.GameOver = true;

  SetUpGame();
  EXPECT_EQ(Game.SpeedValue, 100 - 10 * GetParam().level);
  EXPECT_EQ(Game.StepDelay, GetParam().step_delay);
  EXPECT_EQ(Game.Score, 0);
  EXPECT_EQ(Game.ScoreText.View(), "");
  EXPECT_FALSE(Game.GameOver);
  // The opening pause does not depend on the level: 7 * 90 = 630 counts, one run of 3780 passes,
  // in all four cases.
  EXPECT_EQ(BusyRuns(), std::vector<BusyRun>{PauseOf(7 * 90)});
}

INSTANTIATE_TEST_SUITE_P(Levels, SetUpSpeedTest,
                         ::testing::Values(LevelCase{1, 90}, LevelCase{2, 80}, LevelCase{5, 50},
                                           LevelCase{9, 10}),
                         [](const auto& level) {
                           return "Level" + std::to_string(level.param.level);
                         });

}  // namespace
