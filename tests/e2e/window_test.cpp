// The window of the real program under a private X server: what it shows, read back pixel for
// pixel at whatever integer scale it opened, and what real key presses do to the piece.
#include <algorithm>

#include "board/pieces.h"
#include "case_name.h"
#include "expected_screen.h"
#include "session.h"
#include "steering.h"

namespace e2e {
namespace {

using test_cases::PrintTo;

const Field kEmptyField{};

// The piece in the top rows of the well, where a new one enters, whatever lies below.
std::optional<PiecePlace> PieceAtTheTop(const Field& field) {
  Field top{};
  std::copy(field.begin(), field.begin() + 6, top.begin());
  return FallingPiece(top, kEmptyField);
}

// The renderer the game chooses, and each a player may name instead: the picture is the same.
class RendererTest : public ::testing::TestWithParam<std::optional<std::string>> {};

TEST_P(RendererTest, GameScreenShowsWellCaptionPreviewAndPiecePixelForPixel) {
  SessionOptions options;
  options.render_driver = GetParam();
  Session session(options);
  session.StartAtLevel('1');
  const auto seen = WaitForPiece(session, kEmptyField);
  ASSERT_TRUE(seen.has_value());
  const auto& [frame, piece] = *seen;
  EXPECT_GE(frame.scale, 2) << "a 1400 x 1100 desktop fits the screen twice";
  EXPECT_EQ(piece.state, kPieceStates[static_cast<std::size_t>(piece.state)].kind)
      << "a new piece stands in its first state";
  EXPECT_EQ(piece.column, 5);
  const auto next = PreviewKind(frame);
  ASSERT_TRUE(next.has_value()) << "no whole piece in the preview";
  const Frame expected = ExpectedScreen(piece, *next);
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      ASSERT_EQ(frame.At(x, y), expected.At(x, y)) << "screen pixel " << x << "," << y;
    }
  }
  // The preview told the truth: the next piece, once the first has landed, is of that kind.
  session.Press({"space"});
  std::optional<PiecePlace> second;
  ASSERT_TRUE(session.WaitForFrame(
      [&](const Frame& f) {
        second = PieceAtTheTop(FieldOf(f));
        return second && OccupiedCells(FieldOf(f)) == 10;
      },
      20s));
  EXPECT_EQ(kPieceStates[static_cast<std::size_t>(second->state)].kind, *next);
}

INSTANTIATE_TEST_SUITE_P(WindowTest, RendererTest,
                         ::testing::Values(std::nullopt, "opengl", "software"),
                         [](const auto& param_info) {
                           return param_info.param.value_or("Chosen");
                         });

struct MoveCase {
  const char* name;
  bool through_window;
  std::vector<std::string> window_keys;
  std::string terminal_keys;
  int column_change;
  bool turns;
};

class MoveTest : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveTest, KeyMovesOrTurnsThePieceOnTheScreen) {
  const MoveCase& move = GetParam();
  Session session;
  session.StartAtLevel('1');
  const auto seen = WaitForPiece(session, kEmptyField);
  ASSERT_TRUE(seen.has_value());
  const PiecePlace before = seen->second;
  if (move.through_window) {
    session.Press(move.window_keys);
  } else {
    session.Type(move.terminal_keys);
  }
  const int state = kPieceStates[static_cast<std::size_t>(before.state)].successor;
  const int expected_state = move.turns && state != 0 ? state : before.state;
  std::optional<PiecePlace> moved;
  const auto after = session.WaitForFrame(
      [&](const Frame& f) {
        moved = FallingPiece(FieldOf(f), kEmptyField);
        return moved && moved->state == expected_state &&
               moved->column == before.column + move.column_change &&
               (move.turns || move.column_change != 0 || moved->row > before.row);
      },
      10s);
  ASSERT_TRUE(after.has_value()) << "piece was state " << before.state << " at column "
                                 << before.column;
  for (const auto& [column, row] : CellsOf(moved->state, moved->column, moved->row)) {
    EXPECT_EQ(CellFigureColour(*after, column, row), KindColour(before.state))
        << "cell " << column << "," << row;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MoveTest,
    ::testing::Values(MoveCase{"WindowLeftArrow", true, {"Left"}, "", -1, false},
                      MoveCase{"WindowRightArrow", true, {"Right"}, "", 1, false},
                      MoveCase{"WindowUpArrowTurns", true, {"Up"}, "", 0, true},
                      MoveCase{"WindowSeven", true, {"7"}, "", -1, false},
                      MoveCase{"WindowNineTwice", true, {"9", "9"}, "", 2, false},
                      MoveCase{"WindowEightTurns", true, {"8"}, "", 0, true},
                      MoveCase{"TerminalLeftArrow", false, {}, "\x1b[D", -1, false},
                      MoveCase{"TerminalRightArrowSs3", false, {}, "\x1bOC", 1, false},
                      MoveCase{"TerminalUpArrowTurns", false, {}, "\x1b[A", 0, true},
                      MoveCase{"TerminalLowerCaseDoesNothing", false, {}, "kmh", 0, false}),
    CaseName{});

TEST(WindowTest, ScoreIsDrawnAfterTheLandingThatEndsTheGame) {
  Session session;
  session.StartAtLevel('9');
  ASSERT_TRUE(session.WaitForFallingPiece());
  session.Press({"Escape"});
  ASSERT_TRUE(session.WaitForPrompt("ANOTHER (Y/N)"));
  const auto frame = session.Capture();
  ASSERT_TRUE(frame.has_value());
  // Level 9: 110 - 10 for the piece, less 2 x 9 for its preview.
  EXPECT_TRUE(ShowsText(*frame, 30, 380, "82", 7));
  EXPECT_EQ(ScoreShown(*frame), 82);
}

TEST(WindowTest, FullRowIsWipedWithEverythingAboveItAndPaid) {
  Session session;
  session.StartAtLevel('1');
  const auto wipe = PlayUntilRowWiped(session);
  ASSERT_TRUE(wipe.has_value());
  // Each cell wiped pays one more than the last: n cells pay n (n + 1) / 2 at level 1.
  const long sweep = wipe->cells * (wipe->cells + 1) / 2;
  // The piece's own pay (110 - 90, less 2 for the preview) and the hard drop's, one per row
  // fallen and one more; the piece may have fallen a row by itself before the drop.
  const long paid = wipe->score_after - wipe->score_before - sweep - 18;
  EXPECT_TRUE(paid == wipe->drop_rows + 1 || paid == wipe->drop_rows)
      << "score " << wipe->score_after << " after " << wipe->score_before << ", " << wipe->cells
      << " cells wiped, drop of " << wipe->drop_rows << " rows";
}

}  // namespace
}  // namespace e2e
