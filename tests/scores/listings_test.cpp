/*
 * Checks the two listings of the high-score table: ShowHighScores on the graphics screen and
 * ShowFarewell on the console. The tests set the shared Game (table, new entry's rank, games
 * played, last score), call one listing and compare what it put out. Graphics are compared pixel
 * by pixel with a picture drawn by hand, the console as runs of text in one colour. The two
 * highlight differently: the graphics listing marks the new entry, the summary marks rank 1.
 */
#include "scores/listings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "case_name.h"
#include "high_score_fixture.h"
#include "platform/screen.h"
#include "scores/high_score_record.h"
#include "screen_snapshot.h"

namespace {

using test_cases::PrintTo;

// The built-in table as both listings print it.
const std::vector<std::string> kBuiltInLines = {
    "Bo Landsky  90000", "Corvid....  85000", "Sandy Frey  80000", "Quintar...  35000",
    "Quintar...  30000", "Quintar...  25000", "Quintar...  20000", "Quintar...  15000",
    "Quintar...  10000", "Quintar...  5000",
};

class ListingTest : public FreshGame {
 protected:
  void SetUp() override {
    FreshGame::SetUp();
    screen::SetTextScale(2);
    SetTable(BuiltInTable());
  }
};

// The graphics listing drawn by hand: each line at (160, 100 + 25 * rank), green for `highlight`.
screen::Pixels ExpectedListing(const std::vector<std::string>& lines, int highlight) {
  // Draws on the same screen as the game, so a caller must take its snapshot of the real listing
  // before it calls this. The lines run from y = 125 for rank 1 to y = 350 for rank 10.
  screen::Clear();
  for (int rank = 1; rank <= 10; ++rank) {
    screen::SetColour(rank == highlight ? 2 : 7);
    screen::Text(160, 100 + 25 * rank, lines[rank - 1]);
  }
  return Snapshot();
}

class GraphicsListingTest : public ListingTest, public ::testing::WithParamInterface<int> {};

TEST_P(GraphicsListingTest, ListsTheTableWithTheNewEntryInGreen) {
  Game.HighScoreRank = static_cast<std::int16_t>(GetParam());
  // Leaves something on the screen that the expected picture lacks, so the test passes only if the
  // listing clears the screen first.
  screen::SetColour(4);
  screen::Text(0, 0, "the last game");
  ShowHighScores();
  const screen::Pixels shown = Snapshot();
  EXPECT_EQ(shown, ExpectedListing(kBuiltInLines, GetParam()));
}

INSTANTIATE_TEST_SUITE_P(NewEntryRanks, GraphicsListingTest, ::testing::Values(1, 4, 10),
                         [](const auto& rank) { return "Rank" + std::to_string(rank.param); });

TEST_F(ListingTest, TheGraphicsListingShowsStoredNamesAndNegativeScoresAsTheyAre) {
  Game.HighScoreTable[2] = {std::string_view("Ann......."), 0};
  Game.HighScoreTable[9] = {std::string_view("Low"), -12345};
  Game.HighScoreRank = 2;
  ShowHighScores();
  const screen::Pixels shown = Snapshot();
  std::vector<std::string> lines = kBuiltInLines;
  // Two spaces part name and score, with no padding to a column: the full stops of "Ann......."
  // belong to the stored name, and "Low" is followed directly by its score.
  lines[1] = "Ann.......  0";
  lines[8] = "Low  -12345";
  EXPECT_EQ(shown, ExpectedListing(lines, 2));
}

struct FarewellCase {
  const char* name;
  std::uint16_t games;
  std::int32_t score;
  std::string games_line;
  std::string score_line;
};

class FarewellTest : public ListingTest, public ::testing::WithParamInterface<FarewellCase> {};

TEST_P(FarewellTest, PrintsTheSummaryAndTheTableWithRankOneInYellow) {
  Game.GamesPlayed = GetParam().games;
  Game.Score = GetParam().score;
  ShowFarewell();
  std::string table_rest;
  // Starts at index 1 because rank 1 has a run of its own. The other nine lines share one colour
  // and so are expected as a single run.
  for (std::size_t i = 1; i < kBuiltInLines.size(); ++i) table_rest += kBuiltInLines[i] + "\n";
  const std::vector<headless::ConsoleRun> expected = {
      {7, "Thanks for playing QUINTAR!\n\n\n" + GetParam().games_line + "\n\n" +
              GetParam().score_line + "\n\nThe best results are :\n\n"},
      {14, "Bo Landsky  90000\n"},
      {2, table_rest},
      {7, "\n"},
  };
  const auto runs = headless::ConsoleRuns();
  // Stops the test on a different number of runs, since the loop below indexes both lists with the
  // same i.
  ASSERT_EQ(runs.size(), expected.size());
  for (std::size_t i = 0; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].colour, expected[i].colour) << "run " << i;
    EXPECT_EQ(runs[i].text, expected[i].text) << "run " << i;
  }
  // The summary must be added below what the console already shows, not replace it.
  EXPECT_EQ(headless::ConsoleClears(), 0);
}

// One game has its own wording, with a full stop and a sad face. 65535 and 2147483647 are the
// largest values the two fields hold, and show that neither is printed as a negative number.
INSTANTIATE_TEST_SUITE_P(
    Games, FarewellTest,
    ::testing::Values(
        FarewellCase{"OneGameNoScore", 1, 0, "You played 1 game. :-(", "The last score was 0."},
        FarewellCase{"TwoGames", 2, 1234, "You played 2 games :-)", "The last score was 1234."},
        FarewellCase{"NegativeScore", 3, -20, "You played 3 games :-)", "The last score was -20."},
        FarewellCase{"LargestNumbers", 65535, 2147483647, "You played 65535 games :-)",
                     "The last score was 2147483647."}),
    CaseName{});

TEST_F(ListingTest, TheSummaryHighlightsRankOneWhoeverHoldsIt) {
  Game.GamesPlayed = 1;
  // The new entry replaces the 5000 at rank 10 and is this run's own, yet it must appear among the
  // green lines while rank 1 stays yellow.
  Game.HighScoreTable[10] = {std::string_view("Newcomer.."), 6000};
  Game.HighScoreRank = 10;
  ShowFarewell();
  const auto runs = headless::ConsoleRuns();
  ASSERT_GE(runs.size(), 3u);
  EXPECT_EQ(runs[1].colour, 14);
  EXPECT_EQ(runs[1].text, "Bo Landsky  90000\n");
  EXPECT_EQ(runs[2].colour, 2);
  EXPECT_NE(runs[2].text.find("Newcomer..  6000\n"), std::string::npos);
}

TEST_F(ListingTest, ANameFromAnOverlongRecordShowsItsTenBytesOnly) {
  // Byte 0 is the length, 1 to 10 the name "abcdefghij" and 11 to 14 the score. The braces zero
  // the upper score bytes, so the 7 in the lowest one makes the score 7.
  HighScoreRecord record{};
  record[0] = 255;
  for (std::size_t i = 1; i <= 10; ++i) record[i] = static_cast<std::uint8_t>('a' + i - 1);
  record[11] = 7;
  Game.HighScoreTable[1] = DecodeHighScore(record);
  Game.GamesPlayed = 1;
  ShowFarewell();
  EXPECT_EQ(headless::ConsoleRuns()[1].text, "abcdefghij  7\n");
}

}  // namespace
