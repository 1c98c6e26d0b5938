#include "game/calibrate_speed.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "game_state.h"
#include "pacing/unit.h"
#include "platform/busy_loop.h"
#include "platform/calibrated_wait.h"
#include "platform/console.h"
#include "platform/timer.h"

namespace {

// How long the loop is run again and again before the fastest run is taken.
constexpr std::int64_t kMeasuringMicroseconds = 200'000;
// A run that the process was stopped in (Ctrl+Z, a suspended laptop, heavy swapping) can last
// longer than the whole measuring time. The fastest run counts only once a second run has come
// within 2 % of it; on a machine whose runs never agree, two runs and ten seconds are enough.
constexpr std::int64_t kAgreementPercent = 2;
constexpr std::int64_t kLongestMeasuringMicroseconds = 10'000'000;

// Microseconds of the measured run of the busy loop: the work that one unit of every pause is
// measured against.
std::int64_t TimedRun() {
  const std::int64_t start = timer::MonotonicMicroseconds();
  busy_loop::Run(kMeasuredPasses, kMeasuredIterations);
  return timer::MonotonicMicroseconds() - start;
}

// The fastest two runs so far.
struct Runs {
  static constexpr std::int64_t kNone = std::numeric_limits<std::int64_t>::max();
  std::int64_t fastest = kNone;
  std::int64_t second = kNone;

  void Add(std::int64_t run) {
    if (run < fastest) {
      second = fastest;
      fastest = run;
    } else if (run < second) {
      second = run;
    }
  }
  bool Agree() const {
    return second != kNone && second * 100 <= fastest * (100 + kAgreementPercent);
  }
  bool Done(std::int64_t elapsed) const {
    if (elapsed >= kMeasuringMicroseconds && Agree()) return true;
    return elapsed >= kLongestMeasuringMicroseconds && second != kNone;
  }
};

}  // namespace

void CalibrateSpeed() {
  console::EndLine();
  console::Write("                  Loading, loading, loading ...");
  // A processor that idled before start needs some hundredths to reach its full clock, and a
  // run that the system interrupts takes longer than the loop itself; the pauses of play run on
  // a busy processor, so the fastest run of a fifth of a second counts.
  const std::int64_t begin = timer::MonotonicMicroseconds();
  Runs runs;
  do {
    runs.Add(TimedRun());
    busy_loop::BetweenRuns();
  } while (!runs.Done(timer::MonotonicMicroseconds() - begin));
  const std::int64_t fastest = runs.fastest;
  const double hundredths = static_cast<double>(fastest) / 10000.0;
  Game.CalibrationUnits =
      static_cast<std::int32_t>(std::lround(kUnitsTimesHundredths / hundredths));
  // Pauses wait for as long as their iterations would take at the speed just measured.
  calibrated_wait::SetIterationMicroseconds(
      static_cast<double>(fastest) / (static_cast<double>(kMeasuredPasses) * kMeasuredIterations));
  console::Write(" DONE");
  console::EndLine();
}
