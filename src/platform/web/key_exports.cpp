// The keys of the page: the terminal's bytes through the terminal's own decoder, and the
// canvas's key-down events as the window's keys. Both feed the one key buffer.
#include <emscripten.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/player/console/key_decoder.h"
#include "platform/shared/key_buffer.h"
#include "platform/web/page_keys.h"

namespace {

key_decoder::KeyDecoder& TheDecoder() {
  static key_decoder::KeyDecoder decoder;
  return decoder;
}

void Deliver(const key_decoder::Keys& keys) {
  for (const key_buffer::Key key : keys) key_buffer::Push(key);
}

}  // namespace

extern "C" {

// Bytes the player typed into the page's terminal. The result is how many milliseconds the page
// waits for the rest of a sequence before it calls quintar_terminal_timeout (a lone ESC waits as
// in the real terminal); 0 when nothing is pending.
EMSCRIPTEN_KEEPALIVE int quintar_terminal_input(const std::uint8_t* bytes, std::size_t length) {
  key_decoder::KeyDecoder& decoder = TheDecoder();
  for (std::size_t i = 0; i < length; ++i) Deliver(decoder.Feed(bytes[i]));
  return decoder.Pending() ? key_decoder::KeyDecoder::kEscapeWaitMilliseconds : 0;
}

EMSCRIPTEN_KEEPALIVE void quintar_terminal_timeout() {
  Deliver(TheDecoder().Timeout());
}

// 1 when a key-down, wherever on the page, switches the full screen.
EMSCRIPTEN_KEEPALIVE int quintar_key_toggles_full_screen(const char* key, int alt, int ctrl,
                                                         int meta) {
  return page_keys::TogglesFullScreen(key, {alt != 0, ctrl != 0, meta != 0}) ? 1 : 0;
}

// A key pressed on the canvas: 1 when it is one of the game's keys, 0 when the page may use it.
EMSCRIPTEN_KEEPALIVE int quintar_canvas_key(const char* key, std::uint32_t character, int alt,
                                            int ctrl, int meta) {
  const page_keys::Modifiers modifiers{alt != 0, ctrl != 0, meta != 0};
  const auto translated =
      page_keys::KeyFromKeyDown(key, static_cast<char32_t>(character), modifiers);
  if (!translated) return 0;
  key_buffer::Push(*translated);
  return 1;
}
}
