// How long the game's pauses really last against their nominal length (the factor times one unit
// of kUnitMilliseconds), on an idle machine and with every core kept busy by other processes
// started after the speed measurement; how soon a quit ends a long pause; and how much the speed
// measurement varies from one start to the next, also when the processor idled before the start.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <numeric>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "game_state.h"
#include "pacing/delay.h"
#include "pacing/unit.h"
#include "platform/quit.h"

namespace {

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
    units.push_back(bench::MeasureSpeed());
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

// Arguments: the pause's factor, and whether every core is kept busy meanwhile.
void BM_Pause(benchmark::State& state) {
  bench::CalibrationUnitsOfThisStart();
  const auto factor = static_cast<std::int32_t>(state.range(0));
  std::unique_ptr<bench::BusyCores> load;
  if (state.range(1) != 0) {
    load = std::make_unique<bench::BusyCores>();
    // As a build or a game's neighbours have been running for a while: a process that has only
    // just started is served first for a moment.
    std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  std::vector<double> lengths;
  for (auto _ : state) {
    const double start = bench::WallSeconds();
    Delay(Game.CalibrationUnits * factor);
    lengths.push_back((bench::WallSeconds() - start) * 1000);
  }
  const double nominal = factor * kUnitMilliseconds;
  const bench::Errors errors = bench::ErrorsAgainst(lengths, nominal);
  state.counters["units"] = Game.CalibrationUnits;
  state.counters["nominal_ms"] = nominal;
  state.counters["median_err_pct"] = errors.median_pct;
  state.counters["worst_err_pct"] = errors.worst_pct;
}
// Every pause of the game by its factor: 1 the silence after the row-clear tone, 3 the thump,
// the row-clear tone and the fastest fall step, 12 before the jingle, 33 a fall step at level 9,
// 50 a jingle tone, 90 the opening pause, 273 a fall step at level 1. Twenty of each.
BENCHMARK(BM_Pause)
    ->ArgNames({"factor", "busy_cores"})
    ->ArgsProduct({{1, 3, 12, 33, 50, 90, 273}, {0, 1}})
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// From a quit request (the window closed, Ctrl+C) in the middle of a level-1 fall step to the
// end of that pause.
void BM_QuitDuringAPause(benchmark::State& state) {
  bench::CalibrationUnitsOfThisStart();
  std::vector<double> latencies;
  for (auto _ : state) {
    double requested = 0;
    std::thread closer([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      requested = bench::WallSeconds();
      quit::Request();
    });
    double ended = 0;
    try {
      Delay(Game.CalibrationUnits * 273);
    } catch (const quit::QuitRequest&) {
      ended = bench::WallSeconds();
    }
    closer.join();
    quit::Reset();
    latencies.push_back(ended > 0 ? (ended - requested) * 1000 : 1e9);
  }
  std::sort(latencies.begin(), latencies.end());
  state.counters["median_ms"] = latencies[latencies.size() / 2];
  state.counters["worst_ms"] = latencies.back();
}
BENCHMARK(BM_QuitDuringAPause)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
