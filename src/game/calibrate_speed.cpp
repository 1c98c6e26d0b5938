#include <cmath>

#include "game/timing.h"
#include "game_state.h"
#include "platform/busy_loop.h"
#include "platform/console.h"
#include "platform/timer.h"

namespace {

// 3000 passes of 2000 iterations: the work that one unit of every pause is measured against.
void RunMeasuredLoop() {
  busy_loop::Run(3000, 2000);
}

}  // namespace

void CalibrateSpeed() {
  console::EndLine();
  console::Write("                  Loading, loading, loading ...");
  // A processor that idled before start runs slowly until its clock has ramped up; the pauses
  // of play run on a busy processor, so the loop is timed once the clock is up.
  RunMeasuredLoop();
  const std::int64_t start = timer::MonotonicMicroseconds();
  RunMeasuredLoop();
  const std::int64_t end = timer::MonotonicMicroseconds();
  const double hundredths = static_cast<double>(end - start) / 10000.0;
  Game.CalibrationUnits = static_cast<std::int32_t>(std::lround(930.0 / hundredths));
  console::Write(" DONE");
  console::EndLine();
}
