#include "platform/busy_loop.h"

#include "platform/quit.h"

namespace busy_loop {

void Run(std::int32_t passes, std::uint16_t inner) {
  quit::ThrowIfRequested();
  // Each iteration multiplies a running product twice by a one the compiler cannot see, and the
  // product passes through empty instructions it cannot see into: no iteration can be removed,
  // merged or shortened. The product carries from pass to pass, so the cost of ending a pass
  // overlaps with the chain, and an iteration lasts as long in the 300-iteration passes a pause
  // is counted in as in the 2000-iteration passes of the speed measurement: the time a pause
  // waits for is the time its passes would have run here.
  std::uint32_t one = 1;
  asm("" : "+r"(one));
  std::uint32_t product = 1;
  for (std::int32_t pass = 0; pass < passes; ++pass) {
    for (std::uint16_t i = 0; i < inner; ++i) {
      product *= one;
      asm volatile("" : "+r"(product));
      product *= one;
      asm volatile("" : "+r"(product));
    }
    quit::ThrowIfRequested();
  }
}

}  // namespace busy_loop
