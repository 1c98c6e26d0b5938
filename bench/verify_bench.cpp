// What `quintar --verify` costs over a long game: a game of 1,000 pieces, played by the
// autoplayer and recorded, checked as the checker checks it (the file read, the game played back
// on the test backend's virtual clock, its tally compared).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "autoplayer.h"
#include "board/pieces.h"
#include "game/game_set_up.h"
#include "game/piece_cycle.h"
#include "game_state.h"
#include "platform/headless/headless.h"
#include "platform/rng.h"
#include "platform/shared/key_buffer.h"
#include "record/record_text.h"
#include "record/recorder.h"
#include "record/verify.h"

namespace {

constexpr std::uint32_t kPieces = 1'000;

AutoPlayer*& Player() {
  static AutoPlayer* player = nullptr;
  return player;
}

// Types the autoplayer's keys before each key poll; a key read is left alone.
void TypeAtPoll() {
  static std::uint64_t reads_seen = 0;
  const bool read = headless::KeyReads() != reads_seen;
  reads_seen = headless::KeyReads();
  if (read) return;
  for (const char key : Player()->AtPoll()) key_buffer::PushKey(static_cast<std::uint8_t>(key));
}

// A fresh machine and a run's start: level 5, preview and sound on.
void FreshRun() {
  headless::Reset();
  Game = GameState{};
  InitPieceColours();
  Game.CalibrationUnits = 1;
  Game.Level = 5;
  Game.ShowNext = true;
  Game.SoundOn = true;
  rng::Seed(1);
  Game.NextKind = static_cast<std::int16_t>(rng::Below(kLastPieceKind) + 1);
}

std::uint32_t RecordLongGame(const std::string& file_name) {
  FreshRun();
  AutoPlayer player({.pieces = kPieces});
  Player() = &player;
  record::Recorder recorder(file_name);
  recorder.PlayStarts();
  headless::OnKeyboardCall(&TypeAtPoll);
  SetUpGame();
  PlayPieces();
  headless::OnKeyboardCall(nullptr);
  recorder.PlayOver();
  return Game.PiecesPlaced;
}

void BM_VerifyThousandPieceGame(benchmark::State& state) {
  const std::string file_name =
      (std::filesystem::temp_directory_path() / "quintar_verify_bench.rec").string();
  const std::uint32_t pieces = RecordLongGame(file_name);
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
