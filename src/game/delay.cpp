/*
 * Spins the busy loop for a count: 2 gives 12 passes of 300 iterations, and zero or less returns
 * at once.
 */
#include "game/delay.h"

#include "platform/busy_loop.h"

void Delay(std::int32_t count) {
  const std::int32_t passes = count * 6;
  if (passes < 1) return;
  busy_loop::Run(passes, 300);
}
