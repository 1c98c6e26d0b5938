#include "platform/keyboard.h"

#include "platform/quit.h"
#include "platform/shared/key_buffer.h"
#include "platform/web/page.h"

namespace keyboard {

bool KeyPressed() {
  quit::ThrowIfRequested();
  return !key_buffer::Empty();
}

// The page has one thread: the game waits for a key by giving the browser the thread until the
// key comes, instead of blocking in the key buffer.
std::uint8_t ReadKey() {
  for (;;) {
    quit::ThrowIfRequested();
    if (const auto key = key_buffer::TryPop()) return *key;
    quintar_page_wait_for_key();
  }
}

}  // namespace keyboard
