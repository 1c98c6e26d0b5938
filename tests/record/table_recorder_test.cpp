#include "record/table_recorder.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "board/pieces.h"
#include "fixture.h"
#include "game/graphics_start.h"
#include "game/program.h"
#include "game_state.h"
#include "high_score_file_model.h"
#include "platform/process.h"
#include "platform/rng.h"
#include "record/playback.h"
#include "run_player.h"
#include "scratch_directory.h"

namespace {

using record::GameRecord;

// Deals the seeds it is given, one a game; nothing where a game's is none.
class ListedSeeds : public record::SeedDealer {
 public:
  explicit ListedSeeds(std::vector<std::optional<std::uint32_t>> seeds)
      : seeds_(std::move(seeds)) {}
  std::optional<std::uint32_t> Deal() override { return seeds_.at(dealt_++); }

 private:
  std::vector<std::optional<std::uint32_t>> seeds_;
  std::size_t dealt_ = 0;
};

// Lands a drop now and then, so that a game scores and ends soon.
std::string Drops(int, std::uint64_t poll) {
  return poll % 7 == 0 ? " " : "";
}

class TableRecorderTest : public FreshGame {
 protected:
  // Three games at level 5; after each, `names[game]` is typed (it goes to the name entry when
  // the score earned a rank, and is ignored by the question that follows otherwise).
  void PlayRun(const std::vector<std::optional<std::uint32_t>>& seeds,
               const std::vector<std::string>& names) {
    ListedSeeds dealer(seeds);
    recorder_.emplace("", dealer);
    std::string answers = "5";
    for (std::size_t game = 0; game < names.size(); ++game) {
      answers += names[game] + "\r";
      answers += game + 1 == names.size() ? "N\r" : "Y5YY";
    }
    RunPlayer player(answers, *recorder_, Drops);
    ASSERT_EQ(process::RunToExitCode(RunQuintar), 0);
  }

  static int FirstDraw(std::uint32_t seed) {
    rng::Seed(seed);
    return rng::Below(9) + 1;
  }

  ScratchDirectory directory_;
  std::optional<record::TableRecorder> recorder_;
};

TEST_F(TableRecorderTest, ADealtSeedStartsItsGameAndAGameWithoutOneGoesOnWithTheRunsSequence) {
  PlayRun({42, std::nullopt, 4'000'000'000u}, {"", "", ""});
  const std::vector<GameRecord>& games = recorder_->Games();
  ASSERT_EQ(games.size(), 3u);
  EXPECT_EQ(games[0].seed, 42u);
  EXPECT_EQ(games[0].draws, 1u);
  EXPECT_EQ(games[0].first_piece, FirstDraw(42));
  EXPECT_EQ(games[1].seed, 42u) << "the sequence of the game before goes on";
  EXPECT_EQ(games[1].draws, games[0].draws + games[0].tally.pieces);
  EXPECT_EQ(games[2].seed, 4'000'000'000u);
  EXPECT_EQ(games[2].draws, 1u);
  EXPECT_EQ(games[2].first_piece, FirstDraw(4'000'000'000u));
  for (const GameRecord& game : games) {
    headless::Reset();
    NewRun();
    OpenGraphics();
    InitPieceColours();
    Game.CalibrationUnits = 620;
    const record::Outcome outcome = record::PlayBack(game);
    EXPECT_EQ(outcome.reached, game.tally);
    EXPECT_EQ(outcome.parting, std::nullopt);
  }
}

TEST_F(TableRecorderTest, OnlyTheGamesThatEnteredANameAreNamed) {
  // Every score earns a rank in a table of zeros.
  WriteFileBytes(kHighScoreFileName, Encode(Table(kRanks, Entry{"Nobody", 0})));
  // The second game's entry ends with nothing typed: the game's own full stops are no name.
  PlayRun({1, 2, 3}, {"Anna", "", "Bo"});
  std::vector<std::string> names;
  std::vector<std::size_t> numbers;
  for (const record::NamedGame& named : recorder_->Named()) {
    names.emplace_back(named.name.View());
    numbers.push_back(named.game);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Anna......", "Bo........"}));
  EXPECT_EQ(numbers, (std::vector<std::size_t>{0, 2}));
}

}  // namespace
