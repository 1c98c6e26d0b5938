// A clock that stands at midnight: no time passes on a machine with nobody at it.
#include "platform/timer.h"

namespace timer {

TimeOfDay Now() {
  return {};
}

std::int64_t MonotonicMicroseconds() {
  return 0;
}

}  // namespace timer
