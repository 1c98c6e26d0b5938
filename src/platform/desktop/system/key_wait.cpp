#include "platform/player/interactive/key_wait.h"

#include "platform/desktop/sdl/wake_up.h"
#include "platform/desktop/system/key_sources.h"
#include "platform/shared/key_buffer.h"

namespace key_wait {

// A wait with no way left for a key to come ends the run as a quit.
std::optional<std::uint8_t> WaitForKey() {
  // What the game drew before it asks for the key is whole: the window shows it now.
  sdl::wake_up::GameWaits();
  key_sources::StartWaiting();
  const auto key = key_buffer::WaitPop();
  key_sources::StopWaiting();
  return key;
}

}  // namespace key_wait
