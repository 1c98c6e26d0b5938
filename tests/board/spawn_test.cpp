/*
 * Checks how the next piece is taken up, previewed, charged for and placed at the top of the well,
 * and when placing it ends the game. The tests write the shared global Game directly, call
 * PrepareNextPiece or PlacePiece, and then compare its fields and a snapshot of the screen.
 * Expected pictures are made by drawing a piece alone on a cleared screen, which wipes what was
 * there, so a test has to take its own snapshot or make the expected picture at the right moment.
 */
#include "board/spawn.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <vector>

#include "board/field.h"
#include "board_fixture.h"
#include "game_state.h"
#include "platform/rng.h"
#include "platform/screen.h"

namespace {

// A cleared screen with only the given piece on it, in its colour. Leaves the screen cleared.
screen::Pixels ScreenWithOnly(std::int16_t state, std::int16_t column, std::int16_t row) {
  // Restored at the end, so that whatever drawing the piece does to Game does not disturb the
  // values the calling test has set.
  const GameState saved = Game;
  screen::Clear();
  PutPiece(state, column, row);
  const screen::Pixels pixels = Snapshot();
  screen::Clear();
  Game = saved;
  return pixels;
}

bool AllBlack(const screen::Pixels& pixels) {
  for (const std::uint8_t pixel : pixels) {
    if (pixel != 0) return false;
  }
  return true;
}

using SpawnTest = BoardTest;

TEST_F(SpawnTest, NewPieceStandsAtTheTopOfTheWellInItsFirstState) {
  for (std::int16_t kind = 1; kind <= 9; ++kind) {
    SCOPED_TRACE(testing::Message() << "kind " << kind);
    Game.NextKind = kind;
    PrepareNextPiece();
    EXPECT_EQ(Game.PieceState, kind);
    EXPECT_EQ(Game.PieceColumn, 5);
    EXPECT_EQ(Game.PieceRow, 2);
    // The one-row case is kind 1, whose bottom is the spawn row 2 itself; the other kinds reach
    // one row further, to 3.
    EXPECT_EQ(Game.PieceBottom, kind == 1 ? 2 : 3);
  }
}

TEST_F(SpawnTest, NextKindIsDrawnAtRandomForEveryPieceWithOrWithoutPreview) {
  for (const bool show_next : {false, true}) {
    SCOPED_TRACE(testing::Message() << "preview " << show_next);
    Game.ShowNext = show_next;
    Game.NextKind = 1;
    // Seeding alike before both loops makes the comparison strict: the lists agree only if each
    // new piece takes exactly one number from the generator, with the preview on or off. One extra
    // draw would shift the rest of the list.
    rng::Seed(1234);
    std::vector<std::int16_t> drawn;
    for (int piece = 0; piece < 60; ++piece) {
      PrepareNextPiece();
      // Recorded after the call, so the kind 1 set by hand above is not in the list.
      drawn.push_back(Game.NextKind);
    }
    rng::Seed(1234);
    std::vector<std::int16_t> expected;
    for (int piece = 0; piece < 60; ++piece) {
      expected.push_back(static_cast<std::int16_t>(rng::Below(9) + 1));
    }
    EXPECT_EQ(drawn, expected);
    // This depends on the seed: 60 draws from 1234 must include all nine kinds.
    EXPECT_EQ(std::set(drawn.begin(), drawn.end()).size(), 9u);
  }
}

TEST_F(SpawnTest, WithoutPreviewNothingIsDrawnAndNothingCharged) {
  Game.ShowNext = false;
  Game.Level = 7;
  Game.Score = 500;
  Game.NextKind = 3;
  PrepareNextPiece();
  EXPECT_EQ(Game.Score, 500);
  EXPECT_TRUE(AllBlack(Snapshot()));
  EXPECT_EQ(GlyphDrawings(), 0u);
}

TEST_F(SpawnTest, PreviewCostsTwiceTheLevelPerPiece) {
  Game.ShowNext = true;
  Game.NextKind = 4;
  for (const int level : {1, 5, 9}) {
    Game.Level = static_cast<std::int16_t>(level);
    Game.Score = 3;
    PrepareNextPiece();
    // The charge is not held at zero: from a score of 3, level 1 leaves 1, level 5 leaves -7 and
    // level 9 leaves -15.
    EXPECT_EQ(Game.Score, 3 - 2 * level) << "level " << level;
  }
}

TEST_F(SpawnTest, PreviewShowsOnlyTheNextKindAndNeverEndsTheGame) {
  Game.ShowNext = true;
  Game.NextKind = 6;
  const auto colours = Game.PieceColours;
  rng::Seed(99);
  bool same_kind_twice = false;
  for (int piece = 0; piece < 40; ++piece) {
    const std::int16_t shown_before = Game.NextKind;
    PrepareNextPiece();
    SCOPED_TRACE(testing::Message() << "piece " << piece << ", next kind " << Game.NextKind);
    // The first round does not count, because its kind 6 was set by the test and no preview of it
    // was on the screen. A repeated kind matters since the old preview then covers the same
    // squares as the new one.
    same_kind_twice = same_kind_twice || (piece > 0 && shown_before == Game.NextKind);
    EXPECT_FALSE(Game.GameOver);
    EXPECT_EQ(Game.PieceColours, colours);
    const screen::Pixels shown = Snapshot();
    // The snapshot is taken before this call, which clears the screen. Comparing whole pictures
    // also catches remains of the previous preview.
    ASSERT_EQ(shown, ScreenWithOnly(Game.NextKind, -5, 10));
    // Back to the screen the game left, for the next piece's preview to erase.
    const GameState game = Game;
    PutPiece(Game.NextKind, -5, 10);
    Game = game;
  }
  EXPECT_TRUE(same_kind_twice) << "pick another seed: no kind followed itself";
}

TEST_F(SpawnTest, BlockedSpawnEndsTheGameAndStillDrawsAllFiveCells) {
  for (std::int16_t kind = 1; kind <= 9; ++kind) {
    // Each of the piece's squares gets its own round as the single obstacle, so a test for a
    // collision that skips one of them fails here.
    for (const Square blocked : SquaresOf(kind, 5, 2)) {
      SCOPED_TRACE(testing::Message()
                   << "kind " << kind << ", blocked " << blocked.column << "," << blocked.row);
      // Made before the square is occupied, because the helper leaves the screen cleared. The
      // obstacle lies under the piece and is painted over, so the picture must equal the piece
      // alone.
      const screen::Pixels expected = ScreenWithOnly(kind, 5, 2);
      Occupy(blocked.column, blocked.row, 15);
      Game.GameOver = false;
      Game.PieceState = kind;
      Game.PieceColumn = 5;
      Game.PieceRow = 2;
      PlacePiece();
      EXPECT_TRUE(Game.GameOver);
      EXPECT_EQ(Snapshot(), expected);
      screen::Clear();
    }
  }
}

TEST_F(SpawnTest, SpawnOntoFreeTopRowsKeepsTheGameGoing) {
  for (std::int16_t row = 0; row <= 22; ++row) {
    for (std::int16_t column = 0; column <= 10; ++column) {
      // The free block is rows 1 to 3 by columns 3 to 7, centred on the spawn square at column 5,
      // row 2. Everything around it is filled, so a piece that tested a square outside the block
      // would end the game.
      const bool spawn_area = row >= 1 && row <= 3 && column >= 3 && column <= 7;
      if (!spawn_area) Occupy(column, row, 15);
    }
  }
  const screen::Pixels field = Snapshot();
  for (std::int16_t kind = 1; kind <= 9; ++kind) {
    SCOPED_TRACE(testing::Message() << "kind " << kind);
    Game.PieceState = kind;
    Game.PieceColumn = 5;
    Game.PieceRow = 2;
    PlacePiece();
    EXPECT_FALSE(Game.GameOver);
    for (const Square square : SquaresOf(kind, 5, 2)) {
      EXPECT_EQ(ProbeColour(square.column, square.row), Game.PieceColours[kind]);
    }
    for (const Square square : SquaresOf(kind, 5, 2)) EraseCell(square.column, square.row);
    // Erasing the piece's own squares must bring the field back exactly; anything painted
    // elsewhere would remain and show up here. It also leaves the block free for the next kind.
    ASSERT_EQ(Snapshot(), field);
  }
}

// The right angle's pivot is the empty centre of its block: it is neither tested nor drawn.
TEST_F(SpawnTest, RightAngleSpawnsAroundAnOccupiedPivot) {
  Occupy(5, 2, 15);
  Game.PieceState = 7;
  Game.PieceColumn = 5;
  Game.PieceRow = 2;
  PlacePiece();
  EXPECT_FALSE(Game.GameOver);
  EXPECT_EQ(ProbeColour(5, 2), 15);
}

TEST_F(SpawnTest, PlacingOverAnOccupiedPreviewClearsGameOver) {
  // Both starting values must end as false, so PlacePiece has to write the flag itself: leaving an
  // earlier true in place would fail the second round.
  for (const bool game_over_before : {false, true}) {
    screen::Clear();
    PutPiece(8, -5, 10);
    Game.PieceState = 9;
    Game.GameOver = game_over_before;
    PlacePiece();
    EXPECT_FALSE(Game.GameOver) << "game over before: " << game_over_before;
  }
}

}  // namespace
