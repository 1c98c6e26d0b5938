// How long the game's pauses really last against their nominal length (the factor times one unit
// of 2.79 ms), and how much the speed measurement varies from one start to the next, also when
// the processor idled before the start.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numeric>
#include <thread>
#include <vector>

#include "game/calibrate_speed.h"
#include "game/delay.h"
#include "game_state.h"
#include "platform/timer.h"

namespace {

constexpr double kNominalUnitMilliseconds = 2.79;

// The speed measurement writes its "Loading" line to the console; it stays out of the report.
class QuietConsole {
 public:
  QuietConsole() : saved_(dup(STDOUT_FILENO)) {
    std::fflush(stdout);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    close(null);
  }
  ~QuietConsole() {
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
  }
  QuietConsole(const QuietConsole&) = delete;
  QuietConsole& operator=(const QuietConsole&) = delete;

 private:
  int saved_;
};

std::int32_t MeasureSpeed() {
  QuietConsole quiet;
  CalibrateSpeed();
  return Game.CalibrationUnits;
}

// An idle processor, as while the player reads the greeting or thinks about the level.
void IdleFor(benchmark::State& state, std::int64_t milliseconds) {
  if (milliseconds == 0) return;
  state.PauseTiming();
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  state.ResumeTiming();
}

// Arguments: milliseconds of idling before each start.
void BM_CalibrationUnitsSpread(benchmark::State& state) {
  std::vector<double> units;
  for (auto _ : state) {
    IdleFor(state, state.range(0));
    units.push_back(MeasureSpeed());
  }
  const auto [low, high] = std::minmax_element(units.begin(), units.end());
  const double mean =
      std::accumulate(units.begin(), units.end(), 0.0) / static_cast<double>(units.size());
  state.counters["units_mean"] = mean;
  state.counters["units_min"] = *low;
  state.counters["units_max"] = *high;
  state.counters["spread_pct"] = 100 * (*high - *low) / mean;
}
BENCHMARK(BM_CalibrationUnitsSpread)
    ->ArgName("idle_ms")
    ->Arg(0)
    ->Arg(1000)
    ->Iterations(12)
    ->Unit(benchmark::kMillisecond);

// One start's measurement, taken after an idle second, as every pause of a game uses it.
std::int32_t CalibrationUnitsOfThisStart() {
  static const std::int32_t units = [] {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    return MeasureSpeed();
  }();
  return units;
}

// Arguments: the pause's factor, and milliseconds of idling before each pause.
void BM_Pause(benchmark::State& state) {
  Game.CalibrationUnits = CalibrationUnitsOfThisStart();
  const auto factor = static_cast<std::int32_t>(state.range(0));
  const double nominal = factor * kNominalUnitMilliseconds;
  std::vector<double> lengths;
  for (auto _ : state) {
    IdleFor(state, state.range(1));
    const std::int64_t start = timer::MonotonicMicroseconds();
    Delay(Game.CalibrationUnits * factor);
    lengths.push_back(static_cast<double>(timer::MonotonicMicroseconds() - start) / 1000);
  }
  const double mean =
      std::accumulate(lengths.begin(), lengths.end(), 0.0) / static_cast<double>(lengths.size());
  double worst = 0;
  for (const double length : lengths) worst = std::max(worst, std::abs(length / nominal - 1));
  state.counters["units"] = Game.CalibrationUnits;
  state.counters["nominal_ms"] = nominal;
  state.counters["measured_ms"] = mean;
  state.counters["error_pct"] = 100 * (mean / nominal - 1);
  state.counters["worst_pct"] = 100 * worst;
}

// Every class of pause: the factor, and enough repetitions for about two seconds of pausing.
void PauseClass(benchmark::internal::Benchmark* b, std::int64_t factor, std::int64_t idle_ms) {
  const auto repetitions = std::max<std::int64_t>(
      5,
      static_cast<std::int64_t>(2000 / (static_cast<double>(factor) * kNominalUnitMilliseconds)));
  b->Args({factor, idle_ms})->ArgNames({"factor", "idle_ms"})->Iterations(repetitions);
}

BENCHMARK(BM_Pause)
    ->Name("BM_Pause/silence_after_row_clear")
    ->Apply([](auto* b) { PauseClass(b, 1, 0); }) -> Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pause)
    ->Name("BM_Pause/thump_row_clear_tone_fastest_fall_step")
    ->Apply([](auto* b) { PauseClass(b, 3, 0); }) -> Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pause)
    ->Name("BM_Pause/before_the_jingle")
    ->Apply([](auto* b) { PauseClass(b, 12, 0); }) -> Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pause)
    ->Name("BM_Pause/fall_step_level_9")
    ->Apply([](auto* b) { PauseClass(b, 33, 0); }) -> Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pause)->Name("BM_Pause/jingle_tone")->Apply([](auto* b) {
                                                   PauseClass(b, 50, 0);
                                                 }) -> Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pause)->Name("BM_Pause/opening")->Apply([](auto* b) {
                                               PauseClass(b, 90, 0);
                                             }) -> Unit(benchmark::kMillisecond);
// The opening pause follows a prompt, during which the processor idles.
BENCHMARK(BM_Pause)
    ->Name("BM_Pause/opening_after_idle")
    ->Apply([](auto* b) { PauseClass(b, 90, 1000); }) -> Unit(benchmark::kMillisecond);
BENCHMARK(BM_Pause)
    ->Name("BM_Pause/fall_step_level_1")
    ->Apply([](auto* b) { PauseClass(b, 273, 0); }) -> Unit(benchmark::kMillisecond);

}  // namespace
