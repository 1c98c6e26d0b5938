// The window's cost: CPU time per presented frame (palette conversion, texture upload, present)
// and CPU time per display frame while nothing changes. The window needs a display (DISPLAY, or
// Xvfb); without one those benchmarks are skipped and only the conversion is measured.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <ctime>
#include <memory>
#include <vector>

#include "platform/desktop/sdl/frame_loop.h"
#include "platform/desktop/sdl/window.h"
#include "platform/screen.h"
#include "platform/shared/palette.h"

namespace {

void BM_PaletteConversion(benchmark::State& state) {
  auto pixels = std::make_unique<screen::Pixels>();
  for (std::size_t i = 0; i < pixels->size(); ++i) (*pixels)[i] = static_cast<std::uint8_t>(i % 16);
  std::vector<std::uint32_t> argb(screen::kWidth * screen::kHeight);
  for (auto _ : state) {
    palette::ToArgb(*pixels, argb, screen::kWidth);
    benchmark::DoNotOptimize(argb.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * screen::kWidth *
                          screen::kHeight);
}
BENCHMARK(BM_PaletteConversion);

// A window for the benchmarks below, opened once; null without a display.
sdl::Window* TheWindow() {
  static std::unique_ptr<sdl::Window> window = [] {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::unique_ptr<sdl::Window>();
    auto opened = std::make_unique<sdl::Window>();
    if (opened->Open() != 0) opened.reset();
    return opened;
  }();
  return window.get();
}

void BM_PresentChangedFrame(benchmark::State& state) {
  sdl::Window* window = TheWindow();
  if (window == nullptr) {
    state.SkipWithError("no display to open a window on");
    return;
  }
  screen::Reset();
  int colour = 1;
  for (auto _ : state) {
    screen::SetColour(colour);
    screen::Line(0, 0, 639, 479);
    colour = colour % 15 + 1;
    benchmark::DoNotOptimize(window->PresentIfChanged());
  }
}
BENCHMARK(BM_PresentChangedFrame)->MeasureProcessCPUTime();

// One display frame of the main loop with nothing changing: a wait for events and a look at
// the framebuffer. The CPU column is the cost per frame; real time is the frame period.
void BM_IdleFrame(benchmark::State& state) {
  sdl::Window* window = TheWindow();
  if (window == nullptr) {
    state.SkipWithError("no display to open a window on");
    return;
  }
  sdl::FrameLoop frames(*window);
  frames.Restart();
  for (int i = 0; i < 10; ++i) frames.Turn();  // past the repaint of the new window
  const std::clock_t cpu_start = std::clock();
  const auto wall_start = std::chrono::steady_clock::now();
  for (auto _ : state) frames.Turn();
  const double cpu_seconds = static_cast<double>(std::clock() - cpu_start) / CLOCKS_PER_SEC;
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - wall_start;
  state.counters["frame_ms"] = window->FramePeriodMilliseconds();
  state.counters["cpu_percent"] = 100.0 * cpu_seconds / wall.count();
}
BENCHMARK(BM_IdleFrame)->MeasureProcessCPUTime()->UseRealTime()->Iterations(120);

}  // namespace
