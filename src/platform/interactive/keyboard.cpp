/*
 * Gives out buffered keys first, and waits only when none is left.
 */
#include "platform/keyboard.h"

#include "platform/interactive/key_wait.h"
#include "platform/quit.h"
#include "platform/shared/key_buffer.h"

namespace keyboard {

bool KeyPressed() {
  quit::ThrowIfRequested();
  return !key_buffer::Empty();
}

std::uint8_t ReadKey() {
  for (;;) {
    quit::ThrowIfRequested();
    if (const auto key = key_buffer::TryPop()) return *key;
    // A wait that ends without a key goes round to the quit check.
    if (const auto key = key_wait::WaitForKey()) return *key;
  }
}

}  // namespace keyboard
