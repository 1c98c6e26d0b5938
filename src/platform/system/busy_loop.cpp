#include "platform/busy_loop.h"

#include "platform/quit.h"

namespace busy_loop {

void Run(std::int32_t passes, std::uint16_t inner) {
  quit::ThrowIfRequested();
  for (std::int32_t pass = 0; pass < passes; ++pass) {
    for (std::uint16_t i = 0; i < inner; ++i) {
      // The counter passes through an empty instruction the compiler cannot see into, so it
      // must run every iteration instead of removing or shortening the loop: the loop is the
      // game's only clock.
      asm volatile("" : "+r"(i));
    }
    quit::ThrowIfRequested();
  }
}

}  // namespace busy_loop
