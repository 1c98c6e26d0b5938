// The busy loop of the speed measurement: `passes` passes, each an empty inner loop of `inner`
// iterations. The real loop executes every iteration; the test backend counts them instead of
// spending them. It is the only place where the game spins: pauses wait for the time the loop
// would take (calibrated_wait.h). Throws quit::QuitRequest when the player quits.
#pragma once

#include <cstdint>

namespace busy_loop {

void Run(std::int32_t passes, std::uint16_t inner);

// Between two runs of the speed measurement: in a browser's page the browser has its turn (the
// greeting is painted, the tab never freezes); elsewhere nothing happens. Throws
// quit::QuitRequest when the player quits.
void BetweenRuns();

}  // namespace busy_loop
