/*
 * Serves the game's key polls and reads from the key buffer, where key_tap may supply a read's key
 * first.
 */
#include "platform/keyboard.h"

#include "platform/key_tap.h"
#include "platform/player/interactive/key_wait.h"
#include "platform/quit.h"
#include "platform/shared/key_buffer.h"

namespace keyboard {

bool KeyPressed() {
  quit::ThrowIfRequested();
  return key_tap::Poll(!key_buffer::Empty());
}

std::uint8_t ReadKey() {
  for (;;) {
    quit::ThrowIfRequested();
    if (const auto key = key_tap::KeyInstead()) return *key;
    if (const auto key = key_buffer::TryPop()) return key_tap::Read(*key);
    // A wait without a key loops, so a quit request throws above.
    if (const auto key = key_wait::WaitForKey()) return key_tap::Read(*key);
  }
}

}  // namespace keyboard
