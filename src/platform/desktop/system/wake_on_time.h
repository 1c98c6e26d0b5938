// A thread that must wake on time asks the system for it: no timer slack (the system would
// otherwise let a sleep run 50 microseconds late, to wake several sleepers at once), and a short
// turn on the processor, so that on a busy machine its wake-up does not wait for another
// process's turn to end. Both ask nothing of other processes; where the system knows neither,
// the thread only wakes less exactly.
#pragma once

namespace wake_on_time {

// For the calling thread, once; later calls cost nothing.
void Ask();

}  // namespace wake_on_time
