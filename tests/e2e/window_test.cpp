// The window of the real program under a private X server: what it shows, read back pixel for
// pixel at whatever integer scale it opened, and what real key presses do to the piece.
#include <algorithm>

#include "board/pieces.h"
#include "session.h"
#include "steering.h"

namespace e2e {
namespace {

constexpr int kYellow = 14;
constexpr int kGreen = 2;

int KindColour(int state) {
  return kPieceKinds[static_cast<std::size_t>(kPieceStates[static_cast<std::size_t>(state)].kind)]
      .colour;
}

// The game screen as it must look with one piece in the well and the next one in the preview.
Frame ExpectedScreen(const PiecePlace& piece, int next_kind) {
  Frame expected;
  expected.pixels.fill(0);
  const auto set = [&](int x, int y, int colour) {
    expected.pixels[static_cast<std::size_t>(y * kScreenWidth + x)] =
        static_cast<std::int8_t>(colour);
  };
  for (int y = 0; y <= 463; ++y) {
    for (int x : {237, 238, 239, 462, 463, 464}) set(x, y, kYellow);
  }
  for (int y = 462; y <= 464; ++y) {
    for (int x = 238; x <= 463; ++x) set(x, y, kYellow);
  }
  for (int y = 202; y < 218; ++y) {
    for (int x = 0; x < 96; ++x) {
      if (TextPixel("NEXT :", 0, 202, x, y)) set(x, y, kGreen);
    }
  }
  const auto figure = [&](int column, int row, int colour) {
    for (int dy = 0; dy < 20; ++dy) {
      for (int dx = 0; dx < 20; ++dx) {
        if (CellFigurePixel(dx, dy)) {
          set(CellOriginX(column) - 1 + dx, CellOriginY(row) - 1 + dy, colour);
        }
      }
    }
  };
  for (const auto& [column, row] : CellsOf(next_kind, -5, 10)) {
    figure(column, row, KindColour(next_kind));
  }
  for (const auto& [column, row] : CellsOf(piece.state, piece.column, piece.row)) {
    figure(column, row, KindColour(piece.state));
  }
  return expected;
}

std::optional<int> PreviewKind(const Frame& frame) {
  for (int kind = 1; kind <= kLastPieceKind; ++kind) {
    bool shown = true;
    for (const auto& [column, row] : CellsOf(kind, -5, 10)) {
      shown = shown && CellFigureColour(frame, column, row) == KindColour(kind);
    }
    if (shown) return kind;
  }
  return std::nullopt;
}

const Field kEmptyField{};

// The piece in the top rows of the well, where a new one enters, whatever lies below.
std::optional<PiecePlace> PieceAtTheTop(const Field& field) {
  Field top{};
  std::copy(field.begin(), field.begin() + 6, top.begin());
  return FallingPiece(top, kEmptyField);
}

// A steady frame with the falling piece in the well on top of the `settled` cells.
std::optional<std::pair<Frame, PiecePlace>> WaitForPiece(Session& session, const Field& settled,
                                                         Milliseconds timeout = 20s) {
  std::optional<PiecePlace> piece;
  const auto frame = session.WaitForFrame(
      [&](const Frame& f) {
        const Field field = FieldOf(f);
        for (int row = 0; row < 23; ++row) {
          for (int column = 0; column < 11; ++column) {
            const auto r = static_cast<std::size_t>(row);
            const auto c = static_cast<std::size_t>(column);
            if (settled[r][c] != 0 && field[r][c] != settled[r][c]) return false;
          }
        }
        piece = FallingPiece(field, settled);
        return piece.has_value();
      },
      timeout);
  if (!frame || !piece) return std::nullopt;
  return std::make_pair(*frame, *piece);
}

TEST(WindowTest, GameScreenShowsWellCaptionPreviewAndPiecePixelForPixel) {
  Session session;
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
    [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(WindowTest, ScoreIsDrawnAfterTheLandingThatEndsTheGame) {
  Session session;
  session.StartAtLevel('9');
  ASSERT_TRUE(session.WaitForFrame([](const Frame& f) { return OccupiedCells(FieldOf(f)) == 5; },
                                   20s, Session::Steady::kNo));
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
  Field settled{};
  std::optional<long> score_before;
  for (int piece_number = 0; piece_number < 40; ++piece_number) {
    const auto seen = WaitForPiece(session, settled);
    ASSERT_TRUE(seen.has_value()) << "piece " << piece_number << " not found on the screen";
    const auto& [frame, piece] = *seen;
    if (piece_number > 0) {
      score_before = ScoreShown(frame);
      ASSERT_TRUE(score_before.has_value()) << "no score shown";
    }
    const int kind = kPieceStates[static_cast<std::size_t>(piece.state)].kind;
    const auto target = ChoosePlacement(settled, kind);
    ASSERT_TRUE(target.has_value());
    const Field landed = AfterLanding(settled, *target, KindColour(kind));
    // Turned and shifted first; the drop only once the piece stands above its place, so that the
    // rows it falls by the drop are known.
    std::vector<std::string> keys = KeysFor(piece, *target);
    keys.pop_back();
    PiecePlace above = piece;
    if (!keys.empty()) {
      session.Press(keys);
      const auto placed = session.WaitForFrame(
          [&](const Frame& f) {
            const auto now = FallingPiece(FieldOf(f), settled);
            if (now) above = *now;
            return now && now->state == target->state && now->column == target->column;
          },
          10s);
      ASSERT_TRUE(placed.has_value()) << "the piece did not reach its column";
    }
    session.Press({"space"});
    const auto full = FullRow(landed);
    if (!full) {
      settled = landed;
      continue;
    }
    // Every cell from the full row up to row 2 goes, nothing moves down, and each cell wiped
    // pays one more than the last.
    Field expected = landed;
    long cells = 0;
    for (int row = 2; row <= *full; ++row) {
      for (int& colour : expected[static_cast<std::size_t>(row)]) {
        cells += colour != 0 ? 1 : 0;
        colour = 0;
      }
    }
    // The next piece enters the wiped well at once.
    const auto next = WaitForPiece(session, expected);
    if (!next) {
      const auto now = session.Capture();
      FAIL() << "row " << *full << " was not wiped: expected\n"
             << Picture(expected) << "on the screen\n"
             << (now ? Picture(FieldOf(*now)) : "nothing");
    }
    const auto score_after = ScoreShown(next->first);
    ASSERT_TRUE(score_after.has_value());
    const long sweep = cells * (cells + 1) / 2;
    // The piece's own pay (110 - 90, less 2 for the preview) and the hard drop's, one per row
    // fallen and one more; the piece may have fallen a row by itself before the drop.
    const long drop_rows = target->landing_row - above.row;
    const long paid = *score_after - score_before.value_or(0) - sweep - 18;
    EXPECT_TRUE(paid == drop_rows + 1 || paid == drop_rows)
        << "score " << *score_after << " after " << score_before.value_or(0) << ", " << cells
        << " cells wiped, drop of " << drop_rows << " rows";
    return;
  }
  FAIL() << "no full row in 40 pieces";
}

}  // namespace
}  // namespace e2e
