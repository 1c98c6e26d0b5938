// What `quintar --verify` costs over a long game: a game of 1,000 pieces, played by the
// autoplayer and recorded, checked as the checker checks it (the file read, the game played back
// on the test backend's virtual clock, its tally compared); then the same record checked by
// `quintar --verify` itself, a whole process a run, for this build and, beside it, for each
// program named on the command line (`make bench` names the game as it was before it kept time).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "long_game.h"
#include "record/record_text.h"
#include "record/verify.h"

namespace {

constexpr std::uint32_t kPieces = 1'000;
// Runs of each program's `quintar --verify`, of which the median is the figure to compare.
constexpr int kProgramRuns = 15;

// The 1,000-piece record every benchmark here checks, made once by this build.
const std::string& ThousandPieceRecord() {
  static const std::string file_name =
      (std::filesystem::temp_directory_path() / "quintar_verify_bench.rec").string();
  return file_name;
}

bool RecordThousandPieces(benchmark::State& state) {
  static const std::uint32_t pieces = RecordLongGame(ThousandPieceRecord(), kPieces, 1);
  if (pieces < kPieces) {
    state.SkipWithError(("the autoplayer's game ended at piece " + std::to_string(pieces)).c_str());
  }
  return pieces >= kPieces;
}

void BM_VerifyThousandPieceGame(benchmark::State& state) {
  if (!RecordThousandPieces(state)) return;
  const std::string& file_name = ThousandPieceRecord();
  for (auto _ : state) {
    FreshRun();
    std::ostringstream out;
    std::ostringstream err;
    if (record::Verify(file_name, out, err) != record::kAllMatch) {
      state.SkipWithError(("the game does not verify: " + out.str() + err.str()).c_str());
      break;
    }
  }
  state.counters["pieces"] = kPieces;
  state.counters["record_bytes"] = static_cast<double>(std::filesystem::file_size(file_name));
}
BENCHMARK(BM_VerifyThousandPieceGame)->Unit(benchmark::kMillisecond);

// The most a short record can make a check wind the random sequence on: twenty games of one run,
// each as far on as the game before can have drawn, with keys as far apart as a game may go.
void BM_VerifyGamesAtTheirFurthestDraws(benchmark::State& state) {
  const std::string file_name =
      (std::filesystem::temp_directory_path() / "quintar_verify_reach_bench.rec").string();
  std::string text;
  std::uint64_t draws = 0;
  for (int game = 0; game < 20; ++game) {
    const std::uint64_t last_poll = 2 * record::kMostPollsWithoutAKey;
    text += "QUINTAR record 1 level 5 preview on sound on\nrandom 7 " + std::to_string(draws) +
            "\nfirst 3\nkeys " + std::to_string(record::kMostPollsWithoutAKey) + " 32\nkeys " +
            std::to_string(last_poll) + " 32\nscore 0 pieces 0 rows 0\n";
    draws += last_poll + record::kMostPollsWithoutAKey;
  }
  std::ofstream(file_name) << text;
  for (auto _ : state) {
    FreshRun();
    std::ostringstream out;
    std::ostringstream err;
    if (record::Verify(file_name, out, err) == record::kUnreadable) {
      state.SkipWithError(("the record is refused: " + err.str()).c_str());
      break;
    }
  }
  state.counters["record_bytes"] = static_cast<double>(text.size());
  state.counters["draws"] = static_cast<double>(draws);
  std::filesystem::remove(file_name);
}
BENCHMARK(BM_VerifyGamesAtTheirFurthestDraws)->Unit(benchmark::kMillisecond);

// `PROGRAM --verify` on the 1,000-piece record, its output dropped: the process's start, the
// checker it runs in its place and the check, as a player or a table's server pays for them.
void VerifyByProgram(benchmark::State& state, const std::string& program) {
  if (!RecordThousandPieces(state)) return;
  std::string name = program;
  std::string flag = "--verify";
  std::string file_name = ThousandPieceRecord();
  char* const argv[] = {name.data(), flag.data(), file_name.data(), nullptr};
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  for (auto _ : state) {
    pid_t pid = 0;
    int status = 0;
    if (posix_spawn(&pid, program.c_str(), &quiet, nullptr, argv, environ) != 0 ||
        waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError((program + " --verify does not pass the record").c_str());
      break;
    }
  }
  posix_spawn_file_actions_destroy(&quiet);
}

void RegisterProgram(const std::string& label, const std::string& program) {
  benchmark::RegisterBenchmark(("BM_QuintarVerifyThousandPieces/" + label).c_str(), VerifyByProgram,
                               program)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->Iterations(1)
      ->Repetitions(kProgramRuns)
      ->ReportAggregatesOnly(true);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RegisterProgram("this_build", QUINTAR_BINARY);
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const auto equals = argument.find('=');
    if (equals == std::string::npos) {
      std::cerr << "usage: quintar_verify_bench [BENCHMARK_FLAGS...] [NAME=PROGRAM...]\n";
      return 2;
    }
    std::string label = argument.substr(0, equals);
    std::replace(label.begin(), label.end(), ' ', '_');
    RegisterProgram(label, std::filesystem::absolute(argument.substr(equals + 1)).string());
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove(ThousandPieceRecord());
  return 0;
}
