#include <array>

#include "platform/player/interactive/screen_device.h"
#include "platform/web/page.h"

// The page's canvas, shown and hidden by the page.
namespace screen_device {

Outcome Register() {
  std::array<char, 256> message{};
  if (quintar_page_screen_available(message.data(), message.size()) != 0) return {};
  return {kDriverUnavailable, message.data()};
}

Outcome Open() {
  quintar_page_show_screen(1);
  return {};
}

void Close() {
  quintar_page_show_screen(0);
}

}  // namespace screen_device
