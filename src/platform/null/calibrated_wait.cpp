// No time passes here: a pause is over at once, unless a quit stands.
#include "platform/calibrated_wait.h"

#include "platform/quit.h"

namespace calibrated_wait {

void SetIterationMicroseconds(double) {}

void Wait(std::int32_t, std::uint16_t) {
  quit::ThrowIfRequested();
}

}  // namespace calibrated_wait
