#include "platform/busy_loop.h"
#include "platform/quit.h"

namespace busy_loop {

// A terminal program owns its thread: nothing waits for it between the runs.
void BetweenRuns() {
  quit::ThrowIfRequested();
}

}  // namespace busy_loop
