/*
 * Holds the one Watched record and returns the whole test machine to its start; the fresh record
 * also drops the hooks.
 */
#include "headless/controls.h"
#include "headless/watched.h"
#include "platform/headless/machine.h"
#include "platform/quit.h"
#include "platform/screen.h"
#include "platform/shared/key_buffer.h"

namespace headless {

Watched& TheWatched() {
  static Watched watched;
  return watched;
}

void Reset() {
  TheMachine() = Machine{};
  TheWatched() = Watched{};
  screen::Reset();
  key_buffer::Discard();
  quit::Reset();
  ResetStore();
}

}  // namespace headless
