// What the timing benchmarks share: one quiet speed measurement per start, clocks of the game
// thread, and other processes that keep every core busy.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <vector>

namespace bench {

// The speed measurement of this start, taken once after an idle second (as after the greeting),
// with its console line kept out of the report. Sets Game.CalibrationUnits.
std::int32_t CalibrationUnitsOfThisStart();
// Runs the speed measurement again, quietly; returns its units.
std::int32_t MeasureSpeed();

double WallSeconds();
double ThreadCpuSeconds();

// One spinning process per core this process may run on, for as long as it lives.
class BusyCores {
 public:
  BusyCores();
  ~BusyCores();
  BusyCores(const BusyCores&) = delete;
  BusyCores& operator=(const BusyCores&) = delete;

 private:
  std::vector<pid_t> spinners_;
};

// The median and the worst of `values`, each as a relative error against `nominal`, in percent.
struct Errors {
  double median_pct;
  double worst_pct;
};
Errors ErrorsAgainst(std::vector<double> values, double nominal);

}  // namespace bench
