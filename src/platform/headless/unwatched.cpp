// Nobody watches the record checkers' machine: its moments pass with nothing counted or kept.
#include "platform/headless/watch.h"

namespace headless::watch {

void KeyboardCall(bool) {}

void Pausing(std::int32_t) {}

void Counted(std::int32_t, std::uint16_t, bool) {}

std::int64_t BusyLoopRunDelay() {
  return 0;
}

}  // namespace headless::watch
