// Makes the golden games' records: whole runs of the program on the test backend, the prompts
// answered and every piece steered by the autoplayer, each run written by the recorder as
// `quintar --record` writes it. The records are the golden tests' inputs and stay as they are
// made; run this only to add a golden game or to make one anew (see src/record/README.md).
//
//   make_golden_records FOLDER
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "autoplayer.h"
#include "game/program.h"
#include "game_state.h"
#include "headless/controls.h"
#include "platform/process.h"
#include "record/recorder.h"
#include "run_player.h"

namespace {

struct GoldenRun {
  const char* name;
  timer::TimeOfDay start;  // seeds the random sequence
  std::vector<Settings> games;
  AutoPlayer::Aims aims;
  // The player stops steering after this many pieces, so that the pieces pile up until one is
  // blocked; 0 steers throughout.
  std::uint32_t steered_pieces = 0;
  // Made again from the next hundredth of a second, until a landing clears at least this many
  // rows at once.
  std::uint32_t rows_at_once = 0;
};

const std::vector<GoldenRun> kRuns = {
    {"slow_level_2", {9, 15, 2, 71}, {{2}}, {.pieces = 40}},
    {"middle_level_5", {13, 2, 48, 5}, {{5}}, {.pieces = 40}},
    {"fast_level_9", {22, 58, 11, 90}, {{9}}, {.pieces = 40}},
    {"four_rows_at_once", {7, 7, 7, 7}, {{3}}, {.pieces = 80, .four_rows = true}, 0, 4},
    {"blocked_spawn", {18, 30, 0, 3}, {{4}}, {}, 25},
    // The second game has neither preview nor sound, and starts where the first left the random
    // sequence and the next piece.
    {"two_games", {20, 12, 41, 66}, {{6}, {7, false, false}}, {.pieces = 30}},
};

// Steers a game's pieces, watching how many rows each landing clears.
class Steering {
 public:
  explicit Steering(const GoldenRun& run) : run_(run) {}

  std::string AtPoll(int game) {
    if (game != game_) {
      game_ = game;
      player_ = AutoPlayer(run_.aims);
      rows_seen_ = 0;
    }
    most_rows_at_once_ = std::max(most_rows_at_once_, Game.RowsCleared - rows_seen_);
    rows_seen_ = Game.RowsCleared;
    if (run_.steered_pieces != 0 && Game.PiecesPlaced > run_.steered_pieces) return "";
    return player_.AtPoll();
  }
  std::uint32_t MostRowsAtOnce() const { return most_rows_at_once_; }

 private:
  const GoldenRun& run_;
  AutoPlayer player_{{}};
  int game_ = 0;
  std::uint32_t rows_seen_ = 0;
  std::uint32_t most_rows_at_once_ = 0;
};

// The run from `start`; false when it does not end as a run ends.
bool Play(const GoldenRun& run, timer::TimeOfDay start, record::Recorder& recorder,
          Steering& steering) {
  headless::Reset();
  Game = GameState{};
  headless::SetTimeOfDay(start);
  RunPlayer player(AnswersFor(run.games), recorder,
                   [&](int game, std::uint64_t) { return steering.AtPoll(game); });
  const int exit_code = process::RunToExitCode(RunQuintar);
  std::filesystem::remove("QUINTAR.HIS");
  return exit_code == 0;
}

bool Make(const GoldenRun& run, const std::filesystem::path& folder) {
  const std::filesystem::path file = folder / (std::string(run.name) + ".rec");
  timer::TimeOfDay start = run.start;
  for (int attempt = 0; attempt < 100; ++attempt) {
    record::Recorder recorder(file.string());
    Steering steering(run);
    if (!Play(run, start, recorder, steering)) {
      std::fprintf(stderr, "%s: the run did not end as a run ends\n", run.name);
      return false;
    }
    if (steering.MostRowsAtOnce() >= run.rows_at_once) {
      std::printf("%s: %zu game(s)\n", file.c_str(), recorder.Games().size());
      return true;
    }
    start.hundredths = static_cast<std::uint16_t>((start.hundredths + 1) % 100);
  }
  std::fprintf(stderr, "%s: no start of 100 clears %u rows at once\n", run.name, run.rows_at_once);
  return false;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: make_golden_records FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = std::filesystem::absolute(argv[1]);
  // The runs' high-score files go to a folder of their own.
  const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "quintar-golden";
  std::filesystem::create_directories(scratch);
  std::filesystem::current_path(scratch);
  bool made = true;
  for (const GoldenRun& run : kRuns) made = Make(run, folder) && made;
  return made ? 0 : 1;
}
