// The keys of the page: the terminal's bytes through the terminal's own decoder, and the
// canvas's key-down events as the window's keys. Both feed the one key buffer.
#include <emscripten.h>
#include <emscripten/eventloop.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/key_buffer.h"
#include "platform/term/key_decoder.h"
#include "platform/web/page_keys.h"

namespace {

term::KeyDecoder& TheDecoder() {
  static term::KeyDecoder decoder;
  return decoder;
}

int escape_timer = 0;

void Deliver(const term::Keys& keys) {
  for (const key_buffer::Key key : keys) key_buffer::Push(key);
}

// A lone ESC waits this long for the rest of a sequence, as in the real terminal.
void TimeOut(void*) {
  escape_timer = 0;
  Deliver(TheDecoder().Timeout());
}

}  // namespace

extern "C" {

// Bytes the player typed into the page's terminal.
EMSCRIPTEN_KEEPALIVE void quintar_terminal_input(const std::uint8_t* bytes, std::size_t length) {
  term::KeyDecoder& decoder = TheDecoder();
  if (escape_timer != 0) {
    emscripten_clear_timeout(escape_timer);
    escape_timer = 0;
  }
  for (std::size_t i = 0; i < length; ++i) Deliver(decoder.Feed(bytes[i]));
  if (decoder.Pending()) {
    escape_timer =
        emscripten_set_timeout(TimeOut, term::KeyDecoder::kEscapeWaitMilliseconds, nullptr);
  }
}

// A key pressed on the canvas: 1 when it is one of the game's keys, 2 when it switches the full
// screen, 0 when the page may use it.
EMSCRIPTEN_KEEPALIVE int quintar_canvas_key(const char* key, std::uint32_t character, int alt,
                                            int ctrl, int meta) {
  const page_keys::Modifiers modifiers{alt != 0, ctrl != 0, meta != 0};
  if (page_keys::TogglesFullScreen(key, modifiers)) return 2;
  const auto translated =
      page_keys::KeyFromKeyDown(key, static_cast<char32_t>(character), modifiers);
  if (!translated) return 0;
  key_buffer::Push(*translated);
  return 1;
}
}
