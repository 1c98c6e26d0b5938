// The pause as it was before pauses waited on the clock: the busy loop runs every iteration. Only
// the benchmarks link it, to measure the wait side by side with it.
#include "platform/busy_loop.h"
#include "platform/calibrated_wait.h"

namespace calibrated_wait {

void SetIterationMicroseconds(double) {}

void Wait(std::int32_t passes, std::uint16_t inner) {
  busy_loop::Run(passes, inner);
}

}  // namespace calibrated_wait
