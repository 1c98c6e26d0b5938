#include "game/calibrate_speed.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "game_state.h"
#include "pacing/unit.h"
#include "platform/busy_loop.h"
#include "platform/calibrated_wait.h"
#include "platform/console.h"
#include "platform/timer.h"

namespace {

// How long the loop is run again and again before the fastest runs are taken.
constexpr std::int64_t kMeasuringMicroseconds = 200'000;
// A run that the process was stopped in (Ctrl+Z, a suspended laptop, heavy swapping) can last
// longer than the whole measuring time. The fastest run counts only once a second run has come
// within 2 % of it (and of what the clock's step leaves unknown); on a machine whose runs never
// agree, two runs and ten seconds are enough.
constexpr double kAgreementShare = 0.02;
constexpr std::int64_t kLongestMeasuringMicroseconds = 10'000'000;

// A browser's clock steps in a tenth of a millisecond or a whole one, and each step may come a
// step early or late (its guard against timing attacks). A run is timed from one step of the
// clock to another, so the clock's grain falls only at its two ends: the runs between two steps
// span at least 40 of them, and all runs together 600, so that the steps' scatter evens out to
// well under 1 % of the unit. A fine clock changes nothing: one run is far longer than 40 steps.
constexpr std::int64_t kStepsATimedStretch = 40;
constexpr std::int64_t kStepsOfTheMeasuringTime = 600;
// The runs of one stretch hold the browser's page up together: no longer than this.
constexpr std::int64_t kLongestStretchMicroseconds = 40'000;

constexpr double kIterationsARun = static_cast<double>(kMeasuredPasses) * kMeasuredIterations;

// The moment the clock's reading changes, spinning single passes of the loop until it does: how
// far it stepped, and the passes spun after the reading before it.
struct Step {
  std::int64_t at = 0;
  std::int64_t length = 0;
  std::int64_t passes = 0;
};

Step NextStep() {
  const std::int64_t before = timer::MonotonicMicroseconds();
  Step step;
  do {
    busy_loop::Run(1, kMeasuredIterations);
    ++step.passes;
    step.at = timer::MonotonicMicroseconds();
  } while (step.at == before);
  step.length = step.at - before;
  return step;
}

// Runs of the loop timed from one step of the clock to the next after them: every iteration spun
// in between, the passes that waited for the closing step among them.
struct Stretch {
  double iterations = 0;
  std::int64_t microseconds = 0;

  double IterationsAMicrosecond() const {
    return iterations / static_cast<double>(std::max<std::int64_t>(microseconds, 1));
  }
};

class Measurement {
 public:
  void TimeStretch() {
    Step start = NextStep();
    LearnStep(start);
    for (std::int64_t run = 0; run < runs_a_stretch_; ++run) {
      busy_loop::Run(kMeasuredPasses, kMeasuredIterations);
    }
    const Step end = NextStep();
    LearnStep(end);
    stretches_.push_back({static_cast<double>(runs_a_stretch_) * kIterationsARun +
                              static_cast<double>(end.passes) * kMeasuredIterations,
                          end.at - start.at});
    PlanStretches();
  }

  bool Done(std::int64_t elapsed) const {
    const std::int64_t measuring =
        std::max(kMeasuringMicroseconds, kStepsOfTheMeasuringTime * clock_step_);
    if (elapsed >= measuring && Agreeing().size() >= 2) return true;
    return elapsed >= kLongestMeasuringMicroseconds && stretches_.size() >= 2;
  }

  // Microseconds of one iteration: over the stretches that agree with the fastest.
  double IterationMicroseconds() const {
    double iterations = 0;
    double microseconds = 0;
    for (const Stretch& stretch : Agreeing()) {
      iterations += stretch.iterations;
      microseconds += static_cast<double>(stretch.microseconds);
    }
    return microseconds / iterations;
  }

 private:
  // The clock's step: the smallest it was seen to take.
  void LearnStep(const Step& step) {
    clock_step_ = std::min(clock_step_, std::max<std::int64_t>(step.length, 1));
  }

  void PlanStretches() {
    const Stretch& first = stretches_.front();
    const double run = kIterationsARun / first.IterationsAMicrosecond();
    const auto runs = [run](double microseconds) {
      return static_cast<std::int64_t>(std::ceil(microseconds / run));
    };
    runs_a_stretch_ = std::max<std::int64_t>(
        1, std::min(runs(static_cast<double>(kStepsATimedStretch * clock_step_)),
                    runs(static_cast<double>(kLongestStretchMicroseconds)) - 1));
  }

  // What a stretch's length may be off by, as a share of it: a step of the clock.
  double Unknown(const Stretch& stretch) const {
    return static_cast<double>(clock_step_) /
           static_cast<double>(std::max<std::int64_t>(stretch.microseconds, 1));
  }

  // The stretches that may have run as fast as the surely fastest one, but for a slowing of 2 %.
  std::vector<Stretch> Agreeing() const {
    double surely = 0;
    for (const Stretch& stretch : stretches_) {
      surely = std::max(surely, stretch.IterationsAMicrosecond() * (1 - Unknown(stretch)));
    }
    std::vector<Stretch> agreeing;
    for (const Stretch& stretch : stretches_) {
      if (stretch.IterationsAMicrosecond() * (1 + Unknown(stretch)) >=
          surely * (1 - kAgreementShare)) {
        agreeing.push_back(stretch);
      }
    }
    return agreeing;
  }

  std::vector<Stretch> stretches_;
  std::int64_t clock_step_ = std::numeric_limits<std::int64_t>::max() / kStepsOfTheMeasuringTime;
  std::int64_t runs_a_stretch_ = 1;
};

}  // namespace

void CalibrateSpeed() {
  console::EndLine();
  console::Write("                  Loading, loading, loading ...");
  // A processor that idled before start needs some hundredths to reach its full clock, and a
  // run that the system interrupts takes longer than the loop itself; the pauses of play run on
  // a busy processor, so the fastest runs of a fifth of a second count.
  const std::int64_t begin = timer::MonotonicMicroseconds();
  Measurement measurement;
  do {
    measurement.TimeStretch();
    busy_loop::BetweenRuns();
  } while (!measurement.Done(timer::MonotonicMicroseconds() - begin));
  const double iteration = measurement.IterationMicroseconds();
  const double hundredths = iteration * kIterationsARun / 10000.0;
  Game.CalibrationUnits =
      static_cast<std::int32_t>(std::lround(kUnitsTimesHundredths / hundredths));
  // Pauses wait for as long as their iterations would take at the speed just measured.
  calibrated_wait::SetIterationMicroseconds(iteration);
  console::Write(" DONE");
  console::EndLine();
}
