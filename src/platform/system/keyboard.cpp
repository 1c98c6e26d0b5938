#include "platform/keyboard.h"

#include "platform/key_buffer.h"
#include "platform/quit.h"

namespace keyboard {

bool KeyPressed() {
  quit::ThrowIfRequested();
  return !key_buffer::Empty();
}

std::uint8_t ReadKey() {
  for (;;) {
    quit::ThrowIfRequested();
    // Empty-handed only when woken for a quit request (or spuriously): look at the flag again.
    if (const auto key = key_buffer::WaitPop()) return *key;
  }
}

}  // namespace keyboard
