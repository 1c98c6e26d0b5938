#include "platform/keyboard.h"

#include "platform/quit.h"
#include "platform/shared/key_buffer.h"
#include "platform/system/key_sources.h"

namespace keyboard {

bool KeyPressed() {
  quit::ThrowIfRequested();
  return !key_buffer::Empty();
}

std::uint8_t ReadKey() {
  for (;;) {
    quit::ThrowIfRequested();
    if (const auto key = key_buffer::TryPop()) return *key;
    // A wait with no way left for a key to come ends the run as a quit.
    key_sources::StartWaiting();
    const auto key = key_buffer::WaitPop();
    key_sources::StopWaiting();
    // Empty-handed only when woken for a quit request (or spuriously): look at the flag again.
    if (key) return *key;
  }
}

}  // namespace keyboard
