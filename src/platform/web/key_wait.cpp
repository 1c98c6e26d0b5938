#include "platform/player/interactive/key_wait.h"

#include "platform/web/page.h"

namespace key_wait {

// The page has one thread: the game waits for a key by giving the browser the thread until the
// key comes, instead of blocking in the key buffer.
std::optional<std::uint8_t> WaitForKey() {
  quintar_page_wait_for_key();
  return std::nullopt;
}

}  // namespace key_wait
