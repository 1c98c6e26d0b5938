// The pauses of a page. A browser's clock steps in a tenth of a millisecond or a whole one, and
// may move each step on a step early or late (its guard against timing attacks); a pause must
// still keep its length to a few hundredths of a millisecond. So the clock is trusted only where
// it steps: the moment its reading changes is known to within the step's jitter, any other
// reading only to within a step more. A pause begins and ends at such a moment, and spins the
// rest of its length in the busy loop's iterations, whose time the speed measurement found:
// - it watches the clock for its next step, counting the passes spun until then;
// - it sleeps until shortly before its deadline, watches for the next step again, and spins what
//   is left to the deadline.
// On a clock that jitters one step tells the time only to within a step: there every pause shorter
// than 150 of its steps and 20 ms is spun whole (a longer one gives the browser its turn, and is
// off by up to a step), and so is every pause too short to sleep in.
//
// The page's services are given by `Machine`: `Now()` (milliseconds), `SleepUntil(moment)`
// (yields to the browser; may end early or late), `Spin(passes, inner)` (the busy loop), and
// `ThrowIfQuit()`.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace pause_timeline {

// The browser's timers fire up to a millisecond early or late, and a timer set from a timer's
// callback, as every wake of the game is, waits at least 4 ms. So a pause sleeps until 1.5 ms
// and a step of the clock before its deadline, never sleeps for less than 5 ms, and spins the
// rest.
inline constexpr double kSpunMilliseconds = 1.5;
inline constexpr double kShortestSleepMilliseconds = 5.0;
// The clock is watched for its next step in passes of this many iterations (some microseconds),
// and for no longer than this: a clock that stands still is taken as it reads.
inline constexpr std::uint16_t kWatchIterations = 2000;
inline constexpr double kLongestWatchMilliseconds = 20.0;
// Whether the clock jitters is seen at the first pause, from the time between its next steps: on
// a clock that does not, each lasts one step, give or take a pass.
inline constexpr int kStepsWatchedForJitter = 8;
inline constexpr double kStepsSpunWholeWhenJittering = 150;
// But a pause that spins holds the page up: one longer than this sleeps and the browser has its
// turn.
inline constexpr double kLongestPauseSpunWholeMilliseconds = 20;
// Pauses spun one after another hold the page up: the browser has a turn at least this often
// (two frames), in the pause that would go past it.
inline constexpr double kLongestWithoutATurnMilliseconds = 33;
// The rest of a pause is spun in passes of the same length (an iteration's time is known for
// passes as long as the speed measurement's).
inline constexpr std::uint16_t kSpinIterations = kWatchIterations;
// The clock is looked at after every stretch of this many milliseconds spun.
inline constexpr double kSpunBetweenLooks = 0.25;

template <class Machine>
class Timeline {
 public:
  explicit Timeline(Machine& machine) : machine_(machine) {}

  void SetIterationMilliseconds(double milliseconds) { iteration_ = milliseconds; }

  // Waits `length` milliseconds; at once until the speed is known.
  void Wait(double length) {
    machine_.ThrowIfQuit();
    if (iteration_ <= 0 || !(length > 0)) return;
    // The first pause learns the clock: what it spins for that is part of the pause.
    const double spun = clock_known_ ? 0 : LearnTheClock();
    const bool may_spin = spun_since_turn_ + length <= kLongestWithoutATurnMilliseconds;
    if (may_spin &&
        (length < spun_whole_below_ || length <= SpunStretch() + kShortestSleepMilliseconds)) {
      SpinFor(length - spun);
      spun_since_turn_ += length;
      return;
    }
    const Watched start = NextStep();
    const double deadline = start.moment - start.spun - spun + length;
    // At least one turn for the browser, however short the pause.
    do {
      machine_.SleepUntil(deadline - SpunStretch());
      machine_.ThrowIfQuit();
    } while (deadline - machine_.Now() > SpunStretch() + kShortestSleepMilliseconds);
    spun_since_turn_ = 0;
    const double now = NextStep().moment;
    if (deadline > now) SpinFor(deadline - now);
  }

 private:
  struct Watched {
    double moment;  // when the reading changed, as well as the clock tells
    double spun;    // milliseconds spun meanwhile
  };

  double SpunStretch() const { return kSpunMilliseconds + 2 * step_; }

  double PassMilliseconds() const { return iteration_ * kWatchIterations; }

  // Spins until the clock's reading changes. The change came some time within the step before
  // it: the middle of that step is taken, so that a clock that jitters is off by half a step
  // either way, and one that does not by half a step always, which no pause's length sees.
  Watched NextStep() {
    const double before = machine_.Now();
    double spun = 0;
    for (;;) {
      machine_.Spin(1, kWatchIterations);
      spun += PassMilliseconds();
      const double read = machine_.Now();
      if (read != before) {
        step_ = std::min(step_, read - before);
        // A reading that moved on by more than a step: the process was put aside meanwhile.
        return {read - step_ / 2, std::max(spun, read - before - step_)};
      }
      if (spun > kLongestWatchMilliseconds) return {read, spun};
    }
  }

  // Watches the clock's next steps (some milliseconds, once); returns the time spun.
  double LearnTheClock() {
    clock_known_ = true;
    step_ = std::numeric_limits<double>::infinity();
    double spun = NextStep().spun;
    bool jitters = false;
    for (int i = 0; i < kStepsWatchedForJitter; ++i) {
      const Watched watched = NextStep();
      spun += watched.spun;
      jitters = jitters || std::abs(watched.spun - step_) > step_ / 4 + 2 * PassMilliseconds();
    }
    if (!std::isfinite(step_)) step_ = 0;
    if (jitters) {
      spun_whole_below_ =
          std::min(kStepsSpunWholeWhenJittering * step_, kLongestPauseSpunWholeMilliseconds);
    }
    return spun;
  }

  // Spins `milliseconds` in the loop's iterations. A process put aside meanwhile spins on when it
  // is back, so the clock is looked at between short stretches: once it shows the time surely
  // past, the spinning ends.
  void SpinFor(double milliseconds) {
    double passes = std::round(milliseconds / (iteration_ * kSpinIterations));
    if (passes < 1) return;
    const double surely_past = machine_.Now() + milliseconds + 2 * step_;
    const double stretch = std::max(1.0, std::round(kSpunBetweenLooks / PassMilliseconds()));
    while (passes > 0) {
      const double now = std::min(passes, stretch);
      machine_.Spin(static_cast<std::int32_t>(now), kSpinIterations);
      passes -= now;
      if (passes > 0 && machine_.Now() > surely_past) return;
    }
  }

  Machine& machine_;
  double iteration_ = 0;
  double step_ = 0;
  bool clock_known_ = false;
  double spun_whole_below_ = 0;
  double spun_since_turn_ = 0;
};

}  // namespace pause_timeline
