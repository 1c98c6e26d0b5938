/*
 * Gives the benchmarks their speed measurement, clocks, background load and error figures. A
 * measurement runs the game's calibration with standard output sent to /dev/null and leaves its
 * result in the shared Game state, where pauses can be scaled from it. The load is a set of forked
 * processes that lives exactly as long as its owning object.
 */
#include "bench_support.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <thread>

#include "game/calibrate_speed.h"
#include "game_state.h"

namespace bench {
namespace {

// The speed measurement writes its "Loading" line to the console; it stays out of the report.
class QuietConsole {
 public:
  QuietConsole() : saved_(dup(STDOUT_FILENO)) {
    // Text already buffered must go out first, or it would be flushed into /dev/null.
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

double Seconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace

std::int32_t MeasureSpeed() {
  QuietConsole quiet;
  CalibrateSpeed();
  return Game.CalibrationUnits;
}

std::int32_t CalibrationUnitsOfThisStart() {
  static const std::int32_t units = [] {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    return MeasureSpeed();
  }();
  // Set again on each call, since a later MeasureSpeed may have replaced the value.
  Game.CalibrationUnits = units;
  return units;
}

double WallSeconds() {
  return Seconds(CLOCK_MONOTONIC);
}

double ThreadCpuSeconds() {
  return Seconds(CLOCK_THREAD_CPUTIME_ID);
}

BusyCores::BusyCores() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  sched_getaffinity(0, sizeof cores, &cores);
  for (int i = 0; i < CPU_COUNT(&cores); ++i) {
    const pid_t pid = fork();
    if (pid == 0) {
      // The child never leaves this loop, so it neither forks further nor runs the benchmark's
      // code.
      for (;;) asm volatile("");
    }
    if (pid > 0) spinners_.push_back(pid);
  }
}

BusyCores::~BusyCores() {
  // All are killed before the first wait, which would otherwise block on an endless loop; waiting
  // then reaps them.
  for (const pid_t pid : spinners_) kill(pid, SIGKILL);
  for (const pid_t pid : spinners_) waitpid(pid, nullptr, 0);
}

Errors ErrorsAgainst(std::vector<double> values, double nominal) {
  std::vector<double> errors;
  for (const double value : values) errors.push_back(100 * (value / nominal - 1));
  std::sort(errors.begin(), errors.end());
  const std::size_t n = errors.size();
  const double median = n % 2 == 1 ? errors[n / 2] : (errors[n / 2 - 1] + errors[n / 2]) / 2;
  double worst = 0;
  // Keeps the sign: 97, 101 and 102 against 100 give median 1 and worst -3.
  for (const double error : errors) worst = std::abs(error) > std::abs(worst) ? error : worst;
  return {median, worst};
}

}  // namespace bench
