// A machine with nobody at it: the first pass of the busy loop ends the run as a quit would.
#include "platform/busy_loop.h"

#include "platform/quit.h"

namespace busy_loop {

void Run(std::int32_t, std::uint16_t) {
  quit::Request();
  quit::ThrowIfRequested();
}

void BetweenRuns() {
  quit::ThrowIfRequested();
}

}  // namespace busy_loop
