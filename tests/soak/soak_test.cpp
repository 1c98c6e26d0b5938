// Whole runs of the game on the test backend, thousands of games with random keys at every
// level, with and without the preview and the sound, with random quits; in half of the runs the
// keys also steer each piece towards a full row, so that rows are wiped too. At every key poll and
// read the game's work since the one before is checked: each successful step of the piece made
// exactly ten glyph drawings, every point of the score came from a piece, a preview, a hard drop
// or a wiped cell, and nothing but the preview, the caption and the score was drawn outside the
// well. A table that was sorted at the start is sorted at the end, and saved as it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <sstream>

#include "board/pieces.h"
#include "fixture.h"
#include "game/program.h"
#include "game_state.h"
#include "headless/controls.h"
#include "pictures.h"
#include "placement.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "platform/quit.h"
#include "platform/screen.h"
#include "platform/shared/key_buffer.h"
#include "scratch_directory.h"
#include "table_in_memory.h"

namespace {

constexpr int kSpawnColumn = 5;
constexpr int kSpawnRow = 2;
constexpr int kWellLeft = 241;  // the field's glyphs lie in x 241..460, y 1..460
constexpr int kWellRight = 460;
constexpr int kWellBottom = 460;

struct SoakFailure {
  std::string message;
};

// What the game shows of itself at one key poll or read.
struct Snapshot {
  std::uint64_t polls = 0;
  std::uint64_t reads = 0;
  std::uint64_t moves = 0;
  std::uint64_t clears = 0;
  std::uint64_t iterations = 0;
  std::int32_t score = 0;
  int state = 0;
  int column = 0;
  int row = 0;
  int bottom = 0;
  int occupied = 0;
  int step_delay = 0;
  double speed = 0;
  bool game_over = false;
  bool landed = false;
  std::uint8_t last_key = 0;
  bool at_read = false;  // taken at a key read, which the interval after it carries out
};

int Hops(int from, int to) {
  int hops = 0;
  for (int state = from; state != to && hops < 4;
       state = kPieceStates[static_cast<std::size_t>(state)].successor) {
    if (state == 0) return 99;
    ++hops;
  }
  return hops;
}

bool DropKey(std::uint8_t key) {
  return key == ' ' || key == 'P';
}

class Soak {
 public:
  explicit Soak(std::uint32_t seed) : random_(seed) {}

  static void Hook() { current->OnKeyboardCall(); }
  static Soak* current;

  int levels_seen[10] = {};
  int previews_seen[2] = {};
  long steps_checked = 0;
  long spawns_checked = 0;
  long landings_checked = 0;
  long clearings_checked = 0;
  long pictures_checked = 0;

  void StartRun(bool steering) {
    steering_ = steering;
    have_last_ = false;
    in_play_ = false;
    last_reads_ = 0;
    seen_changes_ = ~std::uint64_t{0};
    expected_key_ = {};
  }

 private:
  template <typename... Parts>
  [[noreturn]] void Fail(const Parts&... parts) {
    std::ostringstream message;
    (message << ... << parts);
    message << " (level " << Game.Level << ", preview " << Game.ShowNext << ", score " << Game.Score
            << ")";
    throw SoakFailure{message.str()};
  }

  // What the cell's probe pixel shows in the last picture taken.
  std::uint8_t ProbeColour(int column, int row) const {
    const e2e::PixelPlace probe = e2e::ProbePixel(column, row);
    return pixels_[static_cast<std::size_t>(probe.y * screen::kWidth + probe.x)];
  }

  int Occupied() const {
    int cells = 0;
    for (int row = 0; row < 23; ++row) {
      for (int column = 0; column < 11; ++column) {
        cells += ProbeColour(column, row) != 0 ? 1 : 0;
      }
    }
    return cells;
  }

  Snapshot Take() {
    screen::CopyIfChanged(seen_changes_, pixels_);
    Snapshot s;
    s.polls = headless::KeyPolls();
    s.reads = headless::KeyReads();
    const screen::Counts counts = screen::OperationCounts();
    s.moves = counts.moves;
    s.clears = counts.clears;
    s.iterations = headless::BusyIterations();
    s.score = Game.Score;
    s.state = Game.PieceState;
    s.column = Game.PieceColumn;
    s.row = Game.PieceRow;
    s.bottom = Game.PieceBottom;
    s.occupied = Occupied();
    s.step_delay = Game.StepDelay;
    s.speed = Game.SpeedValue;
    s.game_over = Game.GameOver;
    s.landed = Game.Landed;
    s.last_key = Game.LastKey;
    return s;
  }

  void OnKeyboardCall() {
    Snapshot now = Take();
    now.at_read = now.reads > last_reads_;
    after_fall_pause_ = false;
    // A quit ends the game where it stands: its high-score check follows, no more play.
    if (quit::Requested()) in_play_ = false;
    if (have_last_ && !quit::Requested()) CheckInterval(last_, now);
    if (in_play_) CheckOutsideTheWell();
    last_ = now;
    have_last_ = true;
    Type(now.at_read);
    last_reads_ = now.reads;
  }

  static std::string Describe(const Snapshot& s) {
    std::ostringstream out;
    out << "state " << s.state << " at " << s.column << "," << s.row << " score " << s.score
        << " key " << int(s.last_key) << (s.at_read ? " read" : " polled")
        << (s.landed ? " landed" : "") << " cells " << s.occupied;
    return out.str();
  }

  // What happened between two key calls, told by the pauses it took.
  void CheckInterval(const Snapshot& a, const Snapshot& b) {
    try {
      CheckSteps(a, b);
    } catch (SoakFailure& failure) {
      failure.message += "\n  from " + Describe(a) + "\n  to   " + Describe(b);
      throw;
    }
  }

  void CheckSteps(const Snapshot& a, const Snapshot& b) {
    const std::int64_t unit = std::int64_t{Game.CalibrationUnits} * 1800;
    if (unit <= 0) Fail("no calibrated pause");
    const auto pause = static_cast<std::int64_t>(b.iterations - a.iterations);
    const bool new_screen = b.clears != a.clears || b.moves < a.moves;
    if (new_screen) {
      in_play_ = pause == 90 * unit && !b.game_over;
      if (in_play_) {
        ++pieces_;
        CheckSetUp(b);
      }
      return;
    }
    if (!in_play_) return;
    if (pause == 112 * unit) {
      in_play_ = false;
      return;
    }
    const int level = Game.Level;
    const int steps = std::abs(b.column - a.column) + (b.row - a.row) + Hops(a.state, b.state);
    if (b.row < a.row && !(pause == 0 && (b.moves - a.moves) % 10 == 5)) {
      Fail("the piece rose from row ", a.row, " to ", b.row);
    }
    const auto drawings = static_cast<std::int64_t>(b.moves - a.moves);
    // A hard drop pays a level for every row it fell and one more; a piece that has landed
    // already (the extra polls on the bottom row) drops once and pays once.
    const auto hard_drop_paid = [&](std::int32_t paid) {
      const int pays = a.landed ? 1 : b.row - a.row + 1;
      return paid == 0 || (a.at_read && DropKey(b.last_key) && paid == pays * level);
    };

    if (pause == 0 && drawings % 10 == 5) {
      CheckSpawn(a, b);
      return;
    }
    // A fall step's pause: the player's ten polls begin.
    after_fall_pause_ = pause == 3 * (a.step_delay + 1) * unit;
    if (pause == 0 || after_fall_pause_) {
      ++steps_checked;
      if (drawings != 10 * steps) {
        Fail(steps, " steps made ", drawings, " glyph drawings, from state ", a.state, " at ",
             a.column, ",", a.row, " to state ", b.state, " at ", b.column, ",", b.row);
      }
      if (b.occupied != a.occupied) Fail("a step changed the number of cells");
      if (!hard_drop_paid(b.score - a.score)) Fail("a step paid ", b.score - a.score);
      if (b.speed != a.speed) Fail("the speed changed without a clearing");
      return;
    }
    const bool cleared = pause == 7 * unit;
    if (pause != 3 * unit && !cleared) Fail("a pause of ", pause / unit, " units");
    ++landings_checked;
    clearings_checked += cleared ? 1 : 0;
    // The landing: the last steps, the thump, the row check and its sweep.
    const int wiped = a.occupied - b.occupied;
    if (wiped < 0 || (!cleared && wiped != 0)) Fail(wiped, " cells wiped");
    if (drawings != 10 * steps + wiped) {
      Fail(drawings, " glyph drawings for ", steps, " steps and ", wiped, " cells wiped");
    }
    const std::int32_t sweep = level * wiped * (wiped + 1) / 2;
    if (!hard_drop_paid(b.score - a.score - sweep)) {
      Fail("the landing paid ", b.score - a.score, " with ", wiped, " cells wiped");
    }
    const double speed = cleared ? a.speed * 0.985 : a.speed;
    if (b.speed != speed) Fail("speed ", b.speed, " after ", a.speed);
    if (b.step_delay != std::lround(b.speed)) Fail("step delay ", b.step_delay);
  }

  void CheckSpawn(const Snapshot& a, const Snapshot& b) {
    ++spawns_checked;
    ++pieces_;
    const int level = Game.Level;
    const auto drawings = static_cast<std::int64_t>(b.moves - a.moves);
    if (drawings != (Game.ShowNext ? 15 : 5)) Fail(drawings, " glyph drawings for a new piece");
    if (b.column != kSpawnColumn || b.row != kSpawnRow || b.state < 1 || b.state > 9 ||
        b.bottom != (b.state == 1 ? 2 : 3)) {
      Fail("new piece in state ", b.state, " at ", b.column, ",", b.row);
    }
    const int added = b.occupied - a.occupied;
    if (added < 0 || added > 5) Fail("a new piece added ", added, " cells");
    if ((added < 5) != b.game_over)
      Fail("a new piece over ", 5 - added, " cells, game over ", b.game_over);
    const std::int32_t pay = 110 - a.step_delay - (Game.ShowNext ? 2 * level : 0);
    if (b.score - a.score != pay) Fail("a new piece paid ", b.score - a.score);
  }

  void CheckSetUp(const Snapshot& b) {
    ++levels_seen[Game.Level];
    ++previews_seen[Game.ShowNext ? 1 : 0];
    if (b.speed != 100 - 10 * Game.Level) Fail("speed ", b.speed, " at the start");
    if (b.occupied != 5) Fail(b.occupied, " cells after the first piece");
    const std::int32_t pay = 110 - b.step_delay - (Game.ShowNext ? 2 * Game.Level : 0);
    if (b.score != pay) Fail("score ", b.score, " after the first piece");
  }

  // The picture outside the well's glyph area: the border, the caption, the preview and the
  // score, and black everywhere else.
  void CheckOutsideTheWell() {
    const ExpectedKey key{Game.ShowNext, Game.NextKind, std::string(Game.ScoreText.View())};
    if (!(key == expected_key_)) {
      expected_key_ = key;
      DrawExpected(key);
    }
    ++pictures_checked;
    for (int y = 0; y < screen::kHeight; ++y) {
      const std::size_t row = static_cast<std::size_t>(y * screen::kWidth);
      const bool beside = y >= 1 && y <= kWellBottom;
      const bool same =
          beside ? std::memcmp(&pixels_[row], &expected_[row], kWellLeft) == 0 &&
                       std::memcmp(&pixels_[row + kWellRight + 1], &expected_[row + kWellRight + 1],
                                   screen::kWidth - kWellRight - 1) == 0
                 : std::memcmp(&pixels_[row], &expected_[row], screen::kWidth) == 0;
      if (!same) {
        for (int x = 0; x < screen::kWidth; ++x) {
          if (beside && x >= kWellLeft && x <= kWellRight) continue;
          const std::size_t at = row + static_cast<std::size_t>(x);
          if (pixels_[at] != expected_[at]) {
            Fail("pixel ", x, ",", y, " is ", int(pixels_[at]), ", expected ", int(expected_[at]),
                 " (score text \"", key.score, "\", next kind ", key.next_kind, ")");
          }
        }
      }
    }
  }

  struct ExpectedKey {
    bool show_next = false;
    int next_kind = -1;
    std::string score;
    bool operator==(const ExpectedKey&) const = default;
  };

  void DrawExpected(const ExpectedKey& key) {
    expected_.fill(0);
    const auto set = [&](int x, int y, int colour) {
      expected_[static_cast<std::size_t>(y * screen::kWidth + x)] =
          static_cast<std::uint8_t>(colour);
    };
    for (int y = 0; y <= 463; ++y) {
      for (int x : {237, 238, 239, 462, 463, 464}) set(x, y, 14);
    }
    for (int y = 462; y <= 464; ++y) {
      for (int x = 238; x <= 463; ++x) set(x, y, 14);
    }
    const auto text = [&](std::string_view s, int x0, int y0, int colour) {
      for (int y = y0; y < y0 + 16; ++y) {
        for (int x = x0; x < x0 + 16 * static_cast<int>(s.size()); ++x) {
          if (e2e::TextPixel(s, x0, y0, x, y)) set(x, y, colour);
        }
      }
    };
    text(key.score, 30, 380, 7);
    if (!key.show_next) return;
    text("NEXT :", 0, 202, 2);
    const PieceKind& kind = kPieceKinds[static_cast<std::size_t>(key.next_kind)];
    for (const CellOffset& cell : kPieceStates[static_cast<std::size_t>(key.next_kind)].cells) {
      const int left = e2e::CellOriginX(-5 + cell.dx) - 1;
      const int top = e2e::CellOriginY(10 + cell.dy) - 1;
      for (int dy = 0; dy < 20; ++dy) {
        for (int dx = 0; dx < 20; ++dx) {
          if (e2e::CellFigurePixel(dx, dy)) set(left + dx, top + dy, kind.colour);
        }
      }
    }
  }

  // Keys as a player hammering the keyboard types them: mostly the game's own keys during play,
  // answers of every kind at the prompts, now and then a quit.
  void Type(bool reading) {
    std::uniform_real_distribution<double> chance(0, 1);
    if (chance(random_) < 0.00005) quit::Request();
    if (reading) {
      if (key_buffer::Empty()) PushAnswer();
      return;
    }
    // Keys typed before the first poll of a piece would be discarded.
    if (steering_ && after_fall_pause_ && !Game.GameOver && planned_ != pieces_) Steer();
    if (chance(random_) < (steering_ ? 0.03 : 0.25)) PushGameKey();
  }

  // The keys that turn, shift and drop the new piece onto the best place for a full row.
  void Steer() {
    planned_ = pieces_;
    const e2e::PiecePlace piece{Game.PieceState, Game.PieceColumn, Game.PieceRow};
    e2e::Field settled{};
    for (std::size_t row = 0; row < settled.size(); ++row) {
      for (std::size_t column = 0; column < settled[row].size(); ++column) {
        settled[row][column] = ProbeColour(static_cast<int>(column), static_cast<int>(row));
      }
    }
    for (const auto& [column, row] : e2e::CellsOf(piece.state, piece.column, piece.row)) {
      settled[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = 0;
    }
    // The soak plays too many pieces to look ahead for each.
    const auto target = e2e::ChoosePlacement(settled, piece, std::nullopt);
    if (!target) return;
    for (const std::string& key : e2e::KeysFor(piece, *target)) {
      key_buffer::PushKey(key == "space" ? ' ' : static_cast<std::uint8_t>(key[0]));
    }
  }

  void PushGameKey() {
    static constexpr std::string_view kKeys = "789789789789      KMHPkq\x1b";
    std::uniform_int_distribution<std::size_t> pick(0, kKeys.size() + 3);
    const std::size_t choice = pick(random_);
    if (choice >= kKeys.size()) {
      static constexpr std::uint8_t kArrows[] = {keyboard::scan::kUp, keyboard::scan::kLeft,
                                                 keyboard::scan::kRight, keyboard::scan::kDown};
      key_buffer::PushExtended(kArrows[choice - kKeys.size()]);
      return;
    }
    key_buffer::PushKey(static_cast<std::uint8_t>(kKeys[choice]));
  }

  void PushAnswer() {
    std::uniform_int_distribution<int> pick(0, 99);
    const int choice = pick(random_);
    if (choice < 30) {
      key_buffer::PushKey(static_cast<std::uint8_t>('1' + choice % 9));
    } else if (choice < 45) {
      key_buffer::PushKey(choice % 2 == 0 ? 'y' : 'Y');
    } else if (choice < 52) {
      key_buffer::PushKey(choice % 2 == 0 ? 'n' : 'N');
    } else if (choice < 67) {
      key_buffer::PushKey(keyboard::kEnter);
    } else if (choice < 87) {
      key_buffer::PushKey(static_cast<std::uint8_t>('A' + choice % 26));
    } else if (choice < 90) {
      key_buffer::PushExtended(keyboard::scan::kLeft);
    } else {
      key_buffer::PushKey(static_cast<std::uint8_t>(pick(random_) * 255 / 99));
    }
  }

  std::mt19937 random_;
  bool steering_ = false;
  bool after_fall_pause_ = false;
  long pieces_ = 0;
  long planned_ = -1;
  Snapshot last_;
  bool have_last_ = false;
  bool in_play_ = false;
  std::uint64_t last_reads_ = 0;
  std::uint64_t seen_changes_ = ~std::uint64_t{0};
  screen::Pixels pixels_{};
  screen::Pixels expected_{};
  ExpectedKey expected_key_;
};

Soak* Soak::current = nullptr;

using GameTable = std::array<HighScoreEntry, 11>;

bool Sorted(const GameTable& table) {
  for (std::size_t rank = 2; rank <= 10; ++rank) {
    if (table[rank].Score > table[rank - 1].Score) return false;
  }
  return true;
}

// A start table: none (the built-in one), a sorted one of any scores, or now and then one out of
// order.
std::optional<GameTable> StartTable(std::mt19937& random) {
  std::uniform_int_distribution<int> kind(0, 9);
  const int choice = kind(random);
  if (choice < 3) return std::nullopt;
  std::uniform_int_distribution<std::int32_t> score(-50, 3000);
  GameTable table{};
  for (std::size_t rank = 1; rank <= 10; ++rank) {
    table[rank].Name.Assign("Soak......");
    table[rank].Score = score(random);
  }
  if (choice < 9) {
    std::sort(table.begin() + 1, table.end(),
              [](const HighScoreEntry& a, const HighScoreEntry& b) { return a.Score > b.Score; });
  }
  return table;
}

long GamesPerCase() {
  if (const char* games = std::getenv("QUINTAR_SOAK_GAMES")) return std::max(1L, std::atol(games));
  return 300;
}

class SoakTest : public FreshGame, public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(SoakTest, RandomGamesKeepEveryInvariant) {
  ScratchDirectory directory;
  std::mt19937 random(GetParam());
  Soak soak(GetParam());
  Soak::current = &soak;
  long games = 0;
  long runs = 0;
  while (games < GamesPerCase()) {
    headless::Reset();
    Game = GameState{};
    soak.StartRun(runs % 2 == 1);
    const std::optional<GameTable> start = StartTable(random);
    if (start) {
      WriteFileBytes(kHighScoreFileName, FileOf(*start));
    } else {
      std::remove(kHighScoreFileName);
    }
    headless::OnKeyboardCall(&Soak::Hook);
    int code = -1;
    try {
      code = process::RunToExitCode(RunQuintar);
    } catch (const SoakFailure& failure) {
      headless::OnKeyboardCall(nullptr);
      FAIL() << "run " << runs << ", game " << games + Game.GamesPlayed << ": " << failure.message;
    } catch (const headless::ScriptExhausted&) {
      headless::OnKeyboardCall(nullptr);
      FAIL() << "run " << runs << ": the game read a key when none was typed";
    }
    headless::OnKeyboardCall(nullptr);
    ++runs;
    games += Game.GamesPlayed;
    ASSERT_EQ(code, 0) << "run " << runs << "\n" << headless::ConsoleText();
    if (!start || Sorted(*start)) {
      ASSERT_TRUE(Sorted(Game.HighScoreTable)) << "run " << runs;
    }
    ASSERT_EQ(ReadFileBytes(kHighScoreFileName), FileOf(Game.HighScoreTable)) << "run " << runs;
  }
  Soak::current = nullptr;
  for (int level = 1; level <= 9; ++level) {
    EXPECT_GT(soak.levels_seen[level], 0) << "no game at level " << level;
  }
  EXPECT_GT(soak.previews_seen[0], 0);
  EXPECT_GT(soak.previews_seen[1], 0);
  RecordProperty("games", static_cast<int>(games));
  RecordProperty("steps", static_cast<int>(soak.steps_checked));
  RecordProperty("spawns", static_cast<int>(soak.spawns_checked));
  RecordProperty("landings", static_cast<int>(soak.landings_checked));
  RecordProperty("clearings", static_cast<int>(soak.clearings_checked));
  RecordProperty("pictures", static_cast<int>(soak.pictures_checked));
  // Without these the checks above would have proved little.
  EXPECT_GT(soak.clearings_checked, 0);
  EXPECT_GT(soak.spawns_checked, games);
}

// Named after their seeds, so that a failing case can be played again by its name.
INSTANTIATE_TEST_SUITE_P(Seeds, SoakTest, ::testing::Range(1u, 9u),
                         [](const auto& seed) { return "Seed" + std::to_string(seed.param); });

}  // namespace
