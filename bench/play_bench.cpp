// What play costs the processor: CPU time of the game thread per second of play, for play at
// level 1 and at level 9 (nearly all of it fall steps), for the end-of-game jingle, and for a
// whole game at level 9 whose pieces are steered by keys typed meanwhile. The game runs on the
// real clocks, pauses, keyboard buffer, framebuffer and speaker; no window is shown.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "bench_support.h"
#include "board/pieces.h"
#include "game/end_of_game.h"
#include "game/game_set_up.h"
#include "game/piece_cycle.h"
#include "game_state.h"
#include "platform/keyboard.h"
#include "platform/quit.h"
#include "platform/rng.h"
#include "platform/screen.h"
#include "platform/shared/key_buffer.h"

namespace {

// A fresh game of `level`, with a table that no score of the benchmark reaches, so that the end
// of the game asks for no name.
void NewGame(std::int16_t level) {
  bench::CalibrationUnitsOfThisStart();
  rng::Seed(1);
  screen::Reset();
  screen::SetLineWidth(3);
  key_buffer::Discard();
  Game.Level = level;
  Game.ShowNext = true;
  Game.SoundOn = true;
  Game.NextKind = 1;
  InitPieceColours();
  for (HighScoreEntry& entry : Game.HighScoreTable) entry.Score = 1'000'000'000;
}

// Reports the game thread's CPU time per second of the play that `play` did.
template <class Play>
void MeasurePlay(benchmark::State& state, Play play) {
  double cpu = 0;
  double wall = 0;
  for (auto _ : state) {
    const double cpu_start = bench::ThreadCpuSeconds();
    const double wall_start = bench::WallSeconds();
    play();
    cpu += bench::ThreadCpuSeconds() - cpu_start;
    wall += bench::WallSeconds() - wall_start;
  }
  state.counters["play_s"] = wall;
  state.counters["cpu_pct_of_a_core"] = 100 * cpu / wall;
}

// Play as the player sees it, for four seconds, ended by a quit request as when the window is
// closed.
void PlayFor(std::int16_t level) {
  NewGame(level);
  SetUpGame();
  std::thread closer([] {
    std::this_thread::sleep_for(std::chrono::seconds(4));
    quit::Request();
  });
  try {
    PlayPieces();
  } catch (const quit::QuitRequest&) {
  }
  closer.join();
  quit::Reset();
}

void BM_PlayCpu_Level1(benchmark::State& state) {
  MeasurePlay(state, [] { PlayFor(1); });
}
BENCHMARK(BM_PlayCpu_Level1)->Iterations(1)->Unit(benchmark::kSecond);

void BM_PlayCpu_Level9(benchmark::State& state) {
  MeasurePlay(state, [] { PlayFor(9); });
}
BENCHMARK(BM_PlayCpu_Level9)->Iterations(1)->Unit(benchmark::kSecond);

void BM_PlayCpu_Jingle(benchmark::State& state) {
  NewGame(9);
  MeasurePlay(state, [] { EndOfGame(); });
}
BENCHMARK(BM_PlayCpu_Jingle)->Iterations(10)->Unit(benchmark::kMillisecond);

// A key every 150 ms, turning and shifting the pieces, until the well has filled.
void BM_PlayCpu_WholeGameLevel9(benchmark::State& state) {
  NewGame(9);
  MeasurePlay(state, [] {
    std::atomic<bool> over{false};
    std::thread player([&] {
      constexpr std::uint8_t kMoves[] = {keyboard::scan::kUp,   keyboard::scan::kLeft,
                                         keyboard::scan::kLeft, keyboard::scan::kRight,
                                         keyboard::scan::kUp,   keyboard::scan::kRight};
      for (std::size_t i = 0; !over; ++i) {
        key_buffer::PushExtended(kMoves[i % std::size(kMoves)]);
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
      }
    });
    SetUpGame();
    PlayPieces();
    EndOfGame();
    over = true;
    player.join();
  });
}
BENCHMARK(BM_PlayCpu_WholeGameLevel9)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
