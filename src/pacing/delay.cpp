/*
 * Turns a count into a calibrated wait: 2 waits as long as 12 passes of 300 iterations, and zero
 * or less returns at once.
 */
#include "pacing/delay.h"

#include "pacing/unit.h"
#include "platform/calibrated_wait.h"

void Delay(std::int32_t count) {
  const std::int32_t passes = count * kDelayPasses;
  if (passes < 1) return;
  calibrated_wait::Wait(passes, kDelayIterations);
}
