/*
 * Plays whole runs of the program on the test backend, records them and holds the record against
 * what was seen. RunPlayer gives the answers and the keys of SomeKeys, while Witness stands
 * between the game and the Recorder: at each start and end of play it notes the file, the screen
 * or the score and then passes the call on. The tests read run.rec back, play its games again on a
 * fresh machine and compare tally, screen and the poll where record and game part. Clock and keys
 * are fixed, so that a run can be repeated.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "board/pieces.h"
#include "case_name.h"
#include "fixture.h"
#include "game/graphics_start.h"
#include "game/program.h"
#include "game_state.h"
#include "platform/process.h"
#include "platform/rng.h"
#include "record/playback.h"
#include "record/record_file.h"
#include "record/record_text.h"
#include "record/recorder.h"
#include "record/verify.h"
#include "run_player.h"
#include "scratch_directory.h"
#include "screen_snapshot.h"

namespace {

using record::GameRecord;

constexpr timer::TimeOfDay kStartTime{21, 40, 3, 17};
constexpr const char* kRecordFile = "run.rec";

// Steers now and then: a shift, a turn, an arrow key (0 and its scan code) or a drop.
std::string SomeKeys(int game, std::uint64_t poll) {
  // The arrow keys begin with a zero byte, so their length is given; from the bare literal they
  // would come out empty.
  static const std::string kKeys[] = {
      "7", "9", "8", std::string("\0K", 2), std::string("\0M", 2), std::string("\0H", 2), " "};
  // Depends on nothing but game and poll. The factor leaves 3 when divided by 13, so a poll steers
  // when 3 * poll + game is a multiple of 13, which is one poll in thirteen: 0, 13 and 26 in game
  // 0, 4 and 17 in game 1.
  const std::uint64_t turn = poll * 2654435761u + static_cast<std::uint64_t>(game);
  if (turn % 13 != 0) return "";
  // From one steering poll to the next the quotient grows by the factor, which leaves 5 when
  // divided by 7. The choice therefore goes round all seven keys: entries 0, 5 and 3 at polls 0,
  // 13 and 26 of game 0.
  return kKeys[(turn / 13) % std::size(kKeys)];
}

// The recorder, and what the game showed and scored when each game's play was over.
class Witness : public PlayWatcher {
 public:
  record::Recorder recorder{kRecordFile};
  std::vector<screen::Pixels> screens;
  std::vector<record::Tally> tallies;
  std::vector<std::size_t> games_on_file_at_start;

  void PlayStarts() override {
    // Read before the recorder hears of the new game, so the count is what the games before it
    // left on the disk. A file that is missing or unreadable counts as 0.
    const auto on_file = record::ReadRecordFile(kRecordFile);
    const auto* games = std::get_if<std::vector<GameRecord>>(&on_file);
    games_on_file_at_start.push_back(games ? games->size() : 0);
    recorder.PlayStarts();
  }
  void PlayOver() override {
    screens.push_back(Snapshot());
    tallies.push_back({Game.Score, Game.PiecesPlaced, Game.RowsCleared});
    recorder.PlayOver();
  }
};

class RecordingTest : public FreshGame {
 protected:
  void SetUp() override {
    FreshGame::SetUp();
    // The run seeds its generator from the clock, so the time must stand before any game is
    // played.
    headless::SetTimeOfDay(kStartTime);
  }

  // A run of the whole program, recorded.
  void PlayRecordedRun(const std::vector<Settings>& games) {
    RunPlayer player(AnswersFor(games), witness_, SomeKeys);
    // A fatal failure leaves only this helper and the test goes on, so the tests check for
    // themselves that the games are there.
    ASSERT_EQ(process::RunToExitCode(RunQuintar), 0);
  }

  std::vector<GameRecord> RecordedGames() {
    auto read = record::ReadRecordFile(kRecordFile);
    if (const auto* error = std::get_if<std::string>(&read)) {
      ADD_FAILURE() << *error;
      return {};
    }
    return std::get<std::vector<GameRecord>>(read);
  }

  // A fresh machine with the speed and the colours a run has, for a playback alone.
  static void FreshMachine() {
    headless::Reset();
    NewRun();
    OpenGraphics();
    InitPieceColours();
    Game.CalibrationUnits = 620;
  }

  // Declared before witness_, so the folder is there before the recorder is made and goes only
  // after it.
  ScratchDirectory directory_;
  Witness witness_;
};

TEST_F(RecordingTest, ARunsGamesAreRecordedWithTheirStartsAndEachPlaysBackAloneToTheSameEnd) {
  PlayRecordedRun({{5}, {8, false, false}});
  const std::vector<GameRecord> games = RecordedGames();
  ASSERT_EQ(games.size(), 2u);

  headless::SetTimeOfDay(kStartTime);
  // Seeding again at the same time gives the run's own seed, and the first draw after it must be
  // the run's first piece. Nothing may draw in between.
  rng::SeedFromClock();
  EXPECT_EQ(games[0].seed, rng::Current().seed);
  EXPECT_EQ(games[0].draws, 1u) << "the start-up draws the first piece";
  EXPECT_EQ(games[0].first_piece, rng::Below(9) + 1);
  EXPECT_EQ((std::vector{games[0].level, games[1].level}), (std::vector{5, 8}));
  EXPECT_TRUE(games[0].preview && games[0].sound);
  EXPECT_FALSE(games[1].preview || games[1].sound);
  EXPECT_EQ(games[1].seed, games[0].seed);
  // The generator is not seeded anew between games, so the second start lies further on by at
  // least one draw per piece: after 1 draw and 40 pieces it must be more than 40.
  EXPECT_GT(games[1].draws, games[0].draws + games[0].tally.pieces - 1);
  EXPECT_FALSE(games[0].polls.empty());

  for (std::size_t number = 0; number < games.size(); ++number) {
    SCOPED_TRACE(testing::Message() << "game " << number + 1);
    EXPECT_EQ(games[number].tally, witness_.tallies[number]);
    EXPECT_GT(games[number].tally.pieces, 5u);
    // Wiped for each game, so the second one has to play from its own record, with nothing left
    // over from the first.
    FreshMachine();
    const record::Outcome outcome = record::PlayBack(games[number]);
    EXPECT_EQ(outcome.reached, games[number].tally);
    EXPECT_EQ(outcome.parting, std::nullopt);
    // Compared inside EXPECT_TRUE so that a failure does not print two whole screens.
    EXPECT_TRUE(Snapshot() == witness_.screens[number]) << "the well as the game left it";
  }
}

TEST_F(RecordingTest, TheFileHoldsEveryFinishedGameBeforeTheNextOneStarts) {
  PlayRecordedRun({{3}, {3}, {3}});
  EXPECT_EQ(witness_.games_on_file_at_start, (std::vector<std::size_t>{0, 1, 2}));
  EXPECT_EQ(RecordedGames().size(), 3u);
}

TEST_F(RecordingTest, AFileThatCannotBeWrittenIsFoundBeforeTheRunStarts) {
  EXPECT_EQ(record::CheckWritable("no-such-folder/run.rec"), ENOENT);
  EXPECT_EQ(record::CheckWritable(kRecordFile), 0);
  EXPECT_FALSE(std::filesystem::exists(kRecordFile)) << "nothing is made by the check";
}

TEST_F(RecordingTest, ARecordThatCannotBeWrittenAnyMoreIsSaidOnceAndThePlayGoesOn) {
  // The folder does not exist, so both games fail to be written, yet the text expected below holds
  // a single message.
  record::Recorder recorder("gone/run.rec");
  testing::internal::CaptureStderr();
  for (int game = 0; game < 2; ++game) {
    recorder.PlayStarts();
    recorder.PlayOver();
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "quintar: the record gone/run.rec could not be written: No such file or directory\n");
  EXPECT_EQ(recorder.Games().size(), 2u) << "the games are still kept";
}

// A record changed after the game: the playback says where it and the game part.
struct Change {
  const char* name;
  void (*apply)(GameRecord& game);
  // Where they part, from the record as it was: the poll of its keys line `line` (from the
  // end when negative), or the game's last poll when kLastPoll.
  int keys_line;
};
// Keys lines are counted from 1, so 0 is free to mean that nothing parts.
constexpr int kNone = 0;
// Must stay clear of the line numbers the table uses, as it is compared before they are.
constexpr int kLastPoll = 1000;

using test_cases::PrintTo;

class RecordChangeTest : public RecordingTest, public ::testing::WithParamInterface<Change> {};

TEST_P(RecordChangeTest, PartsFromTheGameAtTheFirstPollWhereTheyDiffer) {
  PlayRecordedRun({{6}});
  const GameRecord recorded = RecordedGames().at(0);
  GameRecord changed = recorded;
  GetParam().apply(changed);

  FreshMachine();
  // Made here and not inside PlayBack, so that the number of polls can still be asked for when the
  // game is over.
  record::Playback playback(changed);
  const record::Outcome outcome = record::PlayBack(changed, playback);
  if (GetParam().keys_line == kNone) {
    EXPECT_EQ(outcome.parting, std::nullopt);
  } else if (GetParam().keys_line == kLastPoll) {
    // A changed tally alters no key, so the difference comes out only at the end of the game.
    EXPECT_EQ(outcome.parting, playback.Polls());
  } else {
    const std::size_t line = GetParam().keys_line > 0
                                 ? static_cast<std::size_t>(GetParam().keys_line - 1)
                                 : changed.polls.size() + GetParam().keys_line;
    EXPECT_EQ(outcome.parting, changed.polls.at(line).poll);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, RecordChangeTest,
    ::testing::Values(
        Change{"Unchanged", [](GameRecord&) {}, kNone},
        Change{"KeysAfterTheGameEnded",
               [](GameRecord& game) {
                 // Far beyond the last real key, so the game is over before this poll comes. Two
                 // lines are added and the first of them is where record and game part, hence -2.
                 game.polls.push_back({game.polls.back().poll + 1'000'000, {'7'}});
                 game.polls.push_back({game.polls.back().poll + 1, {'9'}});
               },
               -2},
        Change{"TwoKeysWhereThePollReadOne",
               [](GameRecord& game) {
                 game.polls.front().keys = {'7', '9'};
               },
               1},
        Change{"AnotherScore", [](GameRecord& game) { game.tally.score += 1; }, kLastPoll},
        Change{"AnotherRowCount", [](GameRecord& game) { game.tally.rows += 1; }, kLastPoll}),
    CaseName{});

TEST_F(RecordingTest, VerifyingSaysPerGameWhetherItMatchesAndEndsWithTheCodeOfTheWorst) {
  PlayRecordedRun({{2}, {9}});
  const std::vector<GameRecord> games = RecordedGames();
  const auto verify = [](std::string& out, std::string& err) {
    FreshMachine();
    std::ostringstream out_stream;
    std::ostringstream err_stream;
    const int code = record::Verify(kRecordFile, out_stream, err_stream);
    out = out_stream.str();
    err = err_stream.str();
    return code;
  };
  std::string out;
  std::string err;
  EXPECT_EQ(verify(out, err), record::kAllMatch);
  EXPECT_EQ(out, "game 1: " + record::TallyText(games[0].tally) +
                     ": matches\ngame 2: " + record::TallyText(games[1].tally) + ": matches\n");
  EXPECT_EQ(err, "");

  std::vector<GameRecord> changed = games;
  // Only the record's tally is changed, so the output must name the replayed tally first and the
  // recorded one in brackets. The second game is still checked and matches, but the code is that
  // of the worse game.
  changed[0].tally.pieces += 1;
  ASSERT_EQ(record::WriteRecordFile(kRecordFile, record::Write(changed)), 0);
  EXPECT_EQ(verify(out, err), record::kMismatch);
  EXPECT_NE(
      out.find("game 1: " + record::TallyText(games[0].tally) + ": differs from the record (" +
               record::TallyText(changed[0].tally) + "), parting at poll "),
      std::string::npos)
      << out;
  EXPECT_NE(out.find("game 2: " + record::TallyText(games[1].tally) + ": matches\n"),
            std::string::npos)
      << out;

  // A keys line after the last score belongs to no game. The whole file is refused for it, so not
  // even the good games before it get a line of output.
  ASSERT_EQ(record::WriteRecordFile(kRecordFile, record::Write(games) + "keys 5 5\n"), 0);
  EXPECT_EQ(verify(out, err), record::kUnreadable);
  EXPECT_EQ(out, "");
  EXPECT_NE(err.find("quintar: run.rec: line "), std::string::npos) << err;

  std::filesystem::remove(kRecordFile);
  EXPECT_EQ(verify(out, err), record::kUnreadable);
  EXPECT_EQ(err, "quintar: run.rec: the file cannot be read: No such file or directory\n");
}

}  // namespace
