// Every pause of play: a wait as long as a number of the busy loop's iterations takes on this
// machine, without spending them. The speed measurement hands over what one iteration costs, so
// a pause lasts what the busy loop would have lasted, and the processor is left alone meanwhile.
#pragma once

#include <cstdint>

namespace calibrated_wait {

// Microseconds of one inner iteration of the busy loop, as the speed measurement found it. Until
// it is set, every wait is over at once.
void SetIterationMicroseconds(double microseconds);

// Waits as long as `passes` passes of `inner` iterations take: until a deadline on the monotonic
// clock fixed when it is called. Returns at once when `passes` is below 1. Throws
// quit::QuitRequest when a quit is requested before or during the wait; a request during the
// wait ends it at once. Keys pressed meanwhile wait in the key buffer.
void Wait(std::int32_t passes, std::uint16_t inner);

}  // namespace calibrated_wait
