/*
 * Routes each SDL event by its type: a quit or a closed window becomes a quit request, other
 * window events go to the window, and key presses and text end in the key buffer.
 */
#include "platform/desktop/sdl/window_events.h"

#include <string_view>

#include "platform/desktop/sdl/window_keys.h"
#include "platform/quit.h"
#include "platform/shared/cp437.h"
#include "platform/shared/key_buffer.h"

namespace sdl {
namespace {

void HandleKeyDown(const SDL_KeyboardEvent& key, Window& window) {
  if (TogglesFullScreen(key)) {
    // A held Alt+Enter repeats, which would flip the mode back and forth; repeats are swallowed
    // here too.
    if (key.repeat == 0) window.ToggleFullScreen();
    return;
  }
  if (const auto translated = KeyFromKeyDown(key)) key_buffer::Push(*translated);
}

}  // namespace

void HandleEvent(const SDL_Event& event, Window& window) {
  switch (event.type) {
    case SDL_QUIT:
      quit::Request();
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        quit::Request();
      } else {
        window.HandleWindowEvent(event.window);
      }
      break;
    case SDL_KEYDOWN:
      HandleKeyDown(event.key, window);
      break;
    case SDL_TEXTINPUT:
      for (const char code : cp437::FromUtf8Text(std::string_view(event.text.text))) {
        // Where char is signed, code 132 would otherwise arrive as -124.
        key_buffer::PushKey(static_cast<std::uint8_t>(code));
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
      window.Repaint();
      break;
    default:
      break;
  }
}

}  // namespace sdl
