/*
 * Runs EndOfGame against a prepared high-score table and checks its pauses, tones, game count,
 * table and listing. The fixture opens the graphics screen and sets the shared Game state, then
 * each test fills in the table and the score before the call. The parameters switch the sound or
 * choose a score. Where a score qualifies, a hook on the keyboard calls plays the part of the
 * player who answers the name prompt.
 */
#include "game/end_of_game.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fixture.h"
#include "game/graphics_start.h"
#include "game_test_support.h"

namespace {

using test_cases::PrintTo;

constexpr std::int32_t kUnits = 5;

class EndOfGameTest : public FreshGame {
 protected:
  void SetUp() override {
    FreshGame::SetUp();
    OpenGraphics();
    Game.CalibrationUnits = kUnits;
    Game.SoundOn = true;
    Game.GamesPlayed = 2;
  }

  static void TableOf(const std::array<std::int32_t, 10>& scores) {
    // Ranks run from 1 to 10 while the array starts at 0, hence the shift by one.
    for (int rank = 1; rank <= 10; ++rank) {
      Game.HighScoreTable[rank] = {ShortString<10>("Rank " + std::to_string(rank)),
                                   scores[static_cast<std::size_t>(rank - 1)]};
    }
  }
};

class JingleTest : public EndOfGameTest, public ::testing::WithParamInterface<bool> {};

TEST_P(JingleTest, PausesThenPlaysTwoTonesThatLastAsLongInSilence) {
  Game.SoundOn = GetParam();
  TableOf({9000, 8000, 7000, 6000, 5000, 4000, 3000, 2000, 1000, 500});
  // 100 is below the last entry of 500, so no name is asked for and the screen must stay as it
  // was.
  Game.Score = 100;
  screen::SetColour(4);
  screen::Text(30, 380, "100");
  const screen::Pixels game_screen = Snapshot();

  EndOfGame();
  EXPECT_EQ(BusyRuns(), (std::vector<BusyRun>{PauseOf(12 * kUnits), PauseOf(50 * kUnits),
                                              PauseOf(50 * kUnits)}));
  // Iteration counts at which the tones must change. With 5 units the first pause takes 12 * 5 *
  // 1800 = 108000 iterations, and each tone adds 450000, giving 108000, 558000 and 1008000.
  const std::uint64_t first = IterationsOf(12 * kUnits);
  const std::uint64_t second = first + IterationsOf(50 * kUnits);
  const std::uint64_t end = second + IterationsOf(50 * kUnits);
  if (Game.SoundOn) {
    EXPECT_EQ(Tones(), (std::vector<Tone>{{456, first}, {0, second}, {228, second}, {0, end}}));
  } else {
    // With the sound off the two events that end a tone still come, at the same moments as with
    // sound.
    EXPECT_EQ(Tones(), (std::vector<Tone>{{0, second}, {0, end}}));
  }
  EXPECT_EQ(Game.GamesPlayed, 3);
  EXPECT_FALSE(Game.Qualified);
  EXPECT_EQ(Snapshot(), game_screen) << "no listing without a new entry";
}

INSTANTIATE_TEST_SUITE_P(Sound, JingleTest, ::testing::Bool(),
                         [](const auto& sound) { return std::string(sound.param ? "On" : "Off"); });

struct CheckCase {
  const char* name;
  std::int32_t score;
  bool qualified;
  // A rank of 10 does not by itself mean an entry: a score that fails to qualify also leaves the
  // counter there.
  std::int16_t rank;  // where the counter stops
};

class HighScoreCheckTest : public EndOfGameTest, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(HighScoreCheckTest, EntersTheScoreBelowEveryEqualOne) {
  const CheckCase& c = GetParam();
  const std::array<std::int32_t, 10> scores = {1000, 900, 900, 900, 500, 400, 300, 200, 100, 100};
  TableOf(scores);
  const auto before = Game.HighScoreTable;
  Game.Score = c.score;
  // The player presses Enter at once when asked for a name.
  int names_asked = 0;
  std::uint64_t texts_seen = screen::OperationCounts().texts;
  KeyboardHook player([&] {
    const std::uint64_t texts = screen::OperationCounts().texts;
    // Two or more texts drawn since the previous keyboard call are taken as the name prompt, so
    // Enter is pushed once per prompt and not at every poll.
    if (texts >= texts_seen + 2) {
      ++names_asked;
      headless::PushKeys("\r");
    }
    texts_seen = texts;
  });

  EndOfGame();
  EXPECT_EQ(Game.Qualified, c.qualified);
  EXPECT_EQ(Game.HighScoreRank, c.rank);
  EXPECT_EQ(names_asked, c.qualified ? 1 : 0);
  EXPECT_EQ(Game.GamesPlayed, 3);
  auto expected = before;
  if (c.qualified) {
    // Works from the bottom up so that no entry is overwritten before it has moved; the old tenth
    // entry drops out. For rank 9, entry 9 moves to 10 and the new score takes 9.
    for (int k = 10; k > c.rank; --k) expected[k] = expected[k - 1];
    expected[c.rank] = {ShortString<10>(".........."), c.score};
  }
  for (int rank = 1; rank <= 10; ++rank) {
    EXPECT_EQ(Game.HighScoreTable[rank].Name, expected[rank].Name) << "rank " << rank;
    EXPECT_EQ(Game.HighScoreTable[rank].Score, expected[rank].Score) << "rank " << rank;
  }
  if (c.qualified) {
    // The listing highlights the new entry in green on its line.
    bool green = false;
    // Rank 2, for example, is looked for in rows 150 to 165.
    const int top = 100 + 25 * c.rank;
    for (int y = top; y < top + 16; ++y) {
      for (int x = 160; x < 480; ++x) green = green || screen::Pixel(x, y) == 2;
    }
    EXPECT_TRUE(green);
  }
}

INSTANTIATE_TEST_SUITE_P(Scores, HighScoreCheckTest,
                         ::testing::Values(CheckCase{"AboveTheBest", 5000, true, 1},
                                           CheckCase{"EqualToTheBest", 1000, true, 2},
                                           CheckCase{"EqualToThreeEntries", 900, true, 5},
                                           CheckCase{"BetweenTwoEntries", 950, true, 2},
                                           CheckCase{"AboveTheLastTwo", 101, true, 9},
                                           CheckCase{"EqualToTheLastTwo", 100, false, 10},
                                           CheckCase{"Negative", -20, false, 10}),
                         CaseName{});

}  // namespace
