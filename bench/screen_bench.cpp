// The cost of the board's two screen operations: one cell figure (a pen move and 11 width-3
// segments, 33 one-pixel lines) and the one pixel read of a probe.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "board/field.h"
#include "game_state.h"
#include "platform/screen.h"

namespace {

void SetUpPlayfield() {
  screen::Reset();
  screen::SetLineWidth(3);
  Game.PieceState = 1;
  Game.PieceColours[1] = 14;
}

// Walks over the well's 11 x 23 cells so that every figure lands on fresh pixels.
struct CellWalk {
  std::int16_t column = 0;
  std::int16_t row = 0;
  void Next() {
    if (++column == 11) {
      column = 0;
      row = static_cast<std::int16_t>((row + 1) % 23);
    }
  }
};

void BM_DrawCell(benchmark::State& state) {
  SetUpPlayfield();
  CellWalk cell;
  for (auto _ : state) {
    DrawCell(cell.column, cell.row);
    cell.Next();
  }
  benchmark::DoNotOptimize(screen::ChangeCount());
}
BENCHMARK(BM_DrawCell);

void BM_EraseCell(benchmark::State& state) {
  SetUpPlayfield();
  CellWalk cell;
  for (auto _ : state) {
    EraseCell(cell.column, cell.row);
    cell.Next();
  }
  benchmark::DoNotOptimize(screen::ChangeCount());
}
BENCHMARK(BM_EraseCell);

void BM_PixelRead(benchmark::State& state) {
  SetUpPlayfield();
  DrawCell(5, 2);
  int x = 248;
  for (auto _ : state) {
    benchmark::DoNotOptimize(screen::Pixel(x, 42));
    x ^= 1;
  }
}
BENCHMARK(BM_PixelRead);

void BM_CellIsEmpty(benchmark::State& state) {
  SetUpPlayfield();
  DrawCell(5, 2);
  CellWalk cell;
  for (auto _ : state) {
    benchmark::DoNotOptimize(CellIsEmpty(cell.column, cell.row));
    cell.Next();
  }
}
BENCHMARK(BM_CellIsEmpty);

}  // namespace
