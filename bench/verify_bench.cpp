// What `quintar --verify` costs over a long game: a game of 1,000 pieces, played by the
// autoplayer and recorded, checked as the checker checks it (the file read, the game played back
// on the test backend's virtual clock, its tally compared).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "long_game.h"
#include "record/record_text.h"
#include "record/verify.h"

namespace {

constexpr std::uint32_t kPieces = 1'000;

void BM_VerifyThousandPieceGame(benchmark::State& state) {
  const std::string file_name =
      (std::filesystem::temp_directory_path() / "quintar_verify_bench.rec").string();
  const std::uint32_t pieces = RecordLongGame(file_name, kPieces, 1);
  if (pieces < kPieces) {
    state.SkipWithError(("the autoplayer's game ended at piece " + std::to_string(pieces)).c_str());
    return;
  }
  for (auto _ : state) {
    FreshRun();
    std::ostringstream out;
    std::ostringstream err;
    if (record::Verify(file_name, out, err) != record::kAllMatch) {
      state.SkipWithError(("the game does not verify: " + out.str() + err.str()).c_str());
      break;
    }
  }
  state.counters["pieces"] = pieces;
  state.counters["record_bytes"] = static_cast<double>(std::filesystem::file_size(file_name));
  std::filesystem::remove(file_name);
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

}  // namespace
