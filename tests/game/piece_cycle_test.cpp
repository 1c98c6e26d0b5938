/*
 * Plays PlayPieces from a freshly set-up game and checks the fall pauses, tones, key polls, score
 * and landing cells. PlayPieces runs until the game is over, so each test needs a way to end it:
 * ESC pushed from a keyboard hook at a chosen moment, or a blocked spawn. Pauses and iterations
 * are counted from the end of the set-up, whose own opening pause is left out. The level, the
 * calibration and the first piece are fixed, so the expected numbers can be worked out by hand.
 */
#include "game/piece_cycle.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "board/field.h"
#include "board/pieces.h"
#include "fixture.h"
#include "game/game_set_up.h"
#include "game/graphics_start.h"
#include "game_test_support.h"
#include "pacing/speed_value.h"
#include "platform/rng.h"

namespace {

using test_cases::PrintTo;

constexpr std::int32_t kUnits = 7;

class PieceCycleTest : public FreshGame {
 protected:
  void SetUp() override {
    FreshGame::SetUp();
    OpenGraphics();
    InitPieceColours();
    // A fixed seed makes the pieces drawn later the same in every run.
    rng::Seed(1);
    Game.CalibrationUnits = kUnits;
    Game.Level = 1;
    Game.SoundOn = true;
    Game.ShowNext = false;  // no preview charge in the score
    Game.NextKind = kFlatBar;
    SetUpGame();
    // Taken after SetUpGame, so that its opening pause counts as part of the baseline and not of
    // the play.
    set_up_runs_ = BusyRuns().size();
    set_up_iterations_ = headless::BusyIterations();
  }

  // The pauses taken since the game was set up.
  std::vector<BusyRun> Pauses() const {
    const std::vector<BusyRun> runs = BusyRuns();
    return {runs.begin() + static_cast<std::ptrdiff_t>(set_up_runs_), runs.end()};
  }
  std::size_t PausesTaken() const { return BusyRuns().size() - set_up_runs_; }

  // Reads StepDelay at the time of the call. At level 1 it is 90, so a fall step waits 91 * 3 =
  // 273 units, or 1911 counts with 7 units.
  static BusyRun FallWait() { return PauseOf((Game.StepDelay + 1) * kUnits * 3); }

  static void Occupy(std::int16_t column, std::int16_t row) {
    // DrawCell takes no state of its own, so the shared PieceState is set first. This overwrites
    // the value in Game, which is why the tests place their cells before PlayPieces starts.
    Game.PieceState = 2;
    DrawCell(column, row);
  }

  std::size_t set_up_runs_ = 0;
  std::uint64_t set_up_iterations_ = 0;
};

// ESC typed during the first fall pause ends the game after the first piece.
class EscapeInFirstPause {
 public:
  explicit EscapeInFirstPause(std::size_t set_up_runs)
      : typist_([this, set_up_runs] {
          // Exactly one pause beyond the set-up means that the first fall step is under way. The
          // flag keeps later polls of the same step from pushing ESC again.
          if (!typed_ && BusyRuns().size() == set_up_runs + 1) {
            headless::PushKeys("\x1b");
            typed_ = true;
          }
        }) {}

 private:
  bool typed_ = false;
  // Declared last, so the hook is installed after the flag its callback uses is set and is removed
  // before that flag goes away. Two keyboard hooks must not be alive together, as they share one
  // callback slot.
  KeyboardHook typist_;
};

struct OnePieceCase {
  const char* name;
  double speed_value;
  std::int32_t bonus;
  std::int32_t fall_wait_units;
};

void PrintTo(const OnePieceCase& c, std::ostream* out) {
  *out << "SpeedValue " << c.speed_value;
}

class OnePieceTest : public PieceCycleTest, public ::testing::WithParamInterface<OnePieceCase> {};

TEST_P(OnePieceTest, PaysTheBonusAndWaitsThreeUnitsPerStep) {
  SetSpeedValue(GetParam().speed_value);
  EscapeInFirstPause escape(set_up_runs_);
  PlayPieces();
  EXPECT_TRUE(Game.GameOver);
  EXPECT_EQ(Game.Score, GetParam().bonus);
  // One fall pause and the thump: ESC lets the current step finish and the piece land, but no
  // further piece falls.
  EXPECT_EQ(Pauses(), (std::vector<BusyRun>{PauseOf(GetParam().fall_wait_units * kUnits),
                                            PauseOf(3 * kUnits)}));
}

INSTANTIATE_TEST_SUITE_P(StepDelays, OnePieceTest,
                         ::testing::Values(OnePieceCase{"LevelOne", 90, 20, 273},
                                           OnePieceCase{"LevelNine", 10, 100, 33},
                                           OnePieceCase{"LevelOneAfterAClearing", 88.65, 21, 270},
                                           OnePieceCase{"StepDelayZero", 0.4, 110, 3}),
                         CaseName{});

class ThumpTest : public PieceCycleTest, public ::testing::WithParamInterface<bool> {};

TEST_P(ThumpTest, LastsThreeUnitsWithOrWithoutTheTone) {
  Game.SoundOn = GetParam();
  EscapeInFirstPause escape(set_up_runs_);
  PlayPieces();
  // The tone must start when the fall pause ends, 273 * 7 * 1800 = 3439800 iterations after the
  // set-up, and stop 3 * 7 * 1800 = 37800 later.
  const std::uint64_t landed = set_up_iterations_ + IterationsOf(273 * kUnits);
  const std::uint64_t after = landed + IterationsOf(3 * kUnits);
  if (Game.SoundOn) {
    EXPECT_EQ(Tones(), (std::vector<Tone>{{200, landed}, {0, after}}));
  } else {
    // Without sound the event that ends the tone is still recorded and the pause keeps its length.
    EXPECT_EQ(Tones(), (std::vector<Tone>{{0, after}}));
  }
  EXPECT_EQ(headless::BusyIterations(), after);
}

INSTANTIATE_TEST_SUITE_P(Sound, ThumpTest, ::testing::Bool(),
                         [](const auto& sound) { return std::string(sound.param ? "On" : "Off"); });

class BlockedSpawnTest : public PieceCycleTest,
                         public ::testing::WithParamInterface<std::int16_t> {};

TEST_P(BlockedSpawnTest, EndsTheGameAfterOneFallStepThatStillPays) {
  const std::int16_t kind = GetParam();
  // One spawn cell taken, the first the new piece tests; the piece can still drop below it.
  const CellOffset taken = kPieceKinds[kind].probe_order[0];
  // A new piece appears at column 5, row 2, and the offsets of its cells are relative to that
  // point.
  Occupy(static_cast<std::int16_t>(5 + taken.dx), static_cast<std::int16_t>(2 + taken.dy));
  Game.NextKind = kind;

  PlayPieces();
  EXPECT_TRUE(Game.GameOver);
  EXPECT_EQ(Game.PieceRow, 3) << "one DropOneRow";
  EXPECT_EQ(Game.Score, 20);
  EXPECT_EQ(Pauses(), (std::vector<BusyRun>{FallWait(), PauseOf(3 * kUnits)}));
  EXPECT_EQ(headless::KeyPolls(), 1u + 10u + 1u) << "discard, one HandleKeys, discard";
}

// The upper end of the range is excluded, so this covers kinds 1 to 9.
INSTANTIATE_TEST_SUITE_P(Kinds, BlockedSpawnTest, ::testing::Range<std::int16_t>(1, 10),
                         [](const auto& kind) { return "Kind" + std::to_string(kind.param); });

TEST_F(PieceCycleTest, EscapeDuringAFallStepStillDropsPollsOnTheFloorAndClears) {
  // Row 22 waits for the flat bar to fill columns 3 to 7.
  for (const std::int16_t column : std::initializer_list<std::int16_t>{0, 1, 2, 8, 9, 10}) {
    Occupy(column, 22);
  }
  bool typed = false;
  std::uint64_t polls_at_escape = 0;
  KeyboardHook escape([&] {
    // True at the first poll of the step that starts with the bar one row above the floor. That
    // poll is already in the count, which leaves nine of the step's ten.
    if (!typed && Game.PieceBottom == 21) {
      headless::PushKeys("\x1b");
      typed = true;
      polls_at_escape = headless::KeyPolls();
    }
  });

  PlayPieces();
  EXPECT_TRUE(Game.GameOver);
  EXPECT_EQ(Game.PieceBottom, 22) << "the step of the ESC still dropped the piece";
  EXPECT_EQ(headless::KeyPolls() - polls_at_escape, 9u + 10u + 1u)
      << "the rest of that step's polls, the extra pass on the floor, the discard";
  for (std::int16_t column = 0; column <= 10; ++column) {
    EXPECT_TRUE(CellIsEmpty(column, 22)) << "the full row was swept, column " << column;
  }
  EXPECT_EQ(Game.Score, 20 + 66) << "the bonus and eleven cells at level 1";
  EXPECT_EQ(Game.StepDelay, 89);

  // The bar starts with its bottom in row 2 and needs 20 drops to reach row 22, with one pause
  // before each. The speed-up to 89 comes with the clearing, too late for any of them.
  std::vector<BusyRun> expected(20, PauseOf(273 * kUnits));
  expected.push_back(PauseOf(3 * kUnits));  // thump
  expected.push_back(PauseOf(3 * kUnits));  // row-clear tone
  expected.push_back(PauseOf(kUnits));      // its silence
  EXPECT_EQ(Pauses(), expected);
  const std::uint64_t landed = set_up_iterations_ + 20 * IterationsOf(273 * kUnits);
  const std::uint64_t cleared = landed + IterationsOf(3 * kUnits);
  // The thump's end and the start of the row-clear tone fall on the same iteration, so the order
  // of the two events matters here.
  EXPECT_EQ(
      Tones(),
      (std::vector<Tone>{
          {200, landed}, {0, cleared}, {1194, cleared}, {0, cleared + IterationsOf(3 * kUnits)}}));
}

struct RestCase {
  const char* name;
  bool on_the_floor;
  std::int16_t resting_row;
  std::size_t pauses_before_the_key;
  // The bar's centre column once it lies still: 4 after a shift to the left from 5, or 5 if the
  // key was dropped.
  std::int16_t column_after;
};

class ComingToRestTest : public PieceCycleTest, public ::testing::WithParamInterface<RestCase> {};

// A "7" typed as the piece comes to rest: on the floor the extra pass shifts it at once, with no
// pause before; elsewhere the discard after the landing drops the key.
TEST_P(ComingToRestTest, AKeyTypedAsThePieceLands) {
  const RestCase& c = GetParam();
  // A single cell under the middle of the bar stops it one row higher, in row 21.
  if (!c.on_the_floor) Occupy(5, 22);
  bool typed_shift = false;
  bool typed_escape = false;
  std::size_t pauses_at_rest = 0;
  KeyboardHook player([&] {
    // Landed marks the moment of coming to rest. Once it is false again the next piece is in play,
    // which tells the two keys apart.
    if (!typed_shift && Game.Landed) {
      headless::PushKeys("7");
      typed_shift = true;
      pauses_at_rest = PausesTaken();
    } else if (typed_shift && !typed_escape && !Game.Landed) {
      headless::PushKeys("\x1b");  // the next piece ends the game
      typed_escape = true;
    }
  });

  PlayPieces();
  ASSERT_TRUE(typed_shift);
  EXPECT_EQ(pauses_at_rest, c.pauses_before_the_key);
  for (std::int16_t column = 0; column <= 10; ++column) {
    // The flat bar reaches two columns to either side of its centre, so a centre of 4 covers
    // columns 2 to 6. The piece that follows falls too short a way to disturb this row.
    const bool in_bar = column >= c.column_after - 2 && column <= c.column_after + 2;
    EXPECT_EQ(!CellIsEmpty(column, c.resting_row), in_bar) << "column " << column;
  }
}

INSTANTIATE_TEST_SUITE_P(Rests, ComingToRestTest,
                         // On the floor: the 21 fall steps' pauses and no other before the
                         // extra pass. On a cell: 20 fall steps and the thump before the discard.
                         ::testing::Values(RestCase{"OnTheFloor", true, 22, 21, 4},
                                           RestCase{"OnACell", false, 21, 21, 5}),
                         CaseName{});

TEST_F(PieceCycleTest, KeysWaitingWhenThePieceAppearsAreDiscarded) {
  headless::PushKeys("9999");
  EscapeInFirstPause escape(set_up_runs_);
  PlayPieces();
  // Column 5 is where the piece appeared, and a bottom row of 3 is the single drop of the step in
  // which ESC was typed.
  EXPECT_EQ(Game.PieceColumn, 5);
  EXPECT_EQ(Game.PieceBottom, 3);
}

}  // namespace
