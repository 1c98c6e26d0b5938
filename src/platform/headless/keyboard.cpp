// Keys as the record or the test gives them; a read with none left fails the run instead of
// waiting.
#include "platform/keyboard.h"

#include "platform/headless/machine.h"
#include "platform/headless/watch.h"
#include "platform/key_tap.h"
#include "platform/quit.h"
#include "platform/shared/key_buffer.h"

namespace keyboard {

bool KeyPressed() {
  headless::watch::KeyboardCall(false);
  quit::ThrowIfRequested();
  return key_tap::Poll(!key_buffer::Empty());
}

std::uint8_t ReadKey() {
  headless::watch::KeyboardCall(true);
  quit::ThrowIfRequested();
  if (const auto key = key_tap::KeyInstead()) return *key;
  if (const auto key = key_buffer::TryPop()) return key_tap::Read(*key);
  throw headless::ScriptExhausted{};
}

}  // namespace keyboard
