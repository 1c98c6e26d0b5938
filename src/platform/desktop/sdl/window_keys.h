// The window's keys as the game's keyboard codes. Printable characters come only from text input
// and every other key only from its key-down event, so that no key is delivered twice.
// Pure, and SDL only for its event types, so that the tests check exactly what the window runs.
#pragma once

#include <SDL_events.h>

#include <array>
#include <cstdint>
#include <optional>

#include "platform/keyboard.h"
#include "platform/player/interactive/named_keys.h"
#include "platform/shared/key_buffer.h"

namespace sdl {

namespace window_keys {

inline constexpr named_keys::NamedKeys<SDL_Scancode> kNamedKeys = {
    SDL_SCANCODE_RETURN,
    SDL_SCANCODE_ESCAPE,
    SDL_SCANCODE_BACKSPACE,
    SDL_SCANCODE_TAB,
    {{SDL_SCANCODE_UP, SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT, SDL_SCANCODE_DOWN, SDL_SCANCODE_HOME,
      SDL_SCANCODE_END, SDL_SCANCODE_PAGEUP, SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_INSERT,
      SDL_SCANCODE_DELETE}},
};

// With Num Lock off the keypad is a second set of editing keys, as on a PC; with it on, its
// digits arrive as text.
inline constexpr std::array<SDL_Scancode, named_keys::kEditingScans.size()> kKeypadEditingKeys = {
    {SDL_SCANCODE_KP_8, SDL_SCANCODE_KP_4, SDL_SCANCODE_KP_6, SDL_SCANCODE_KP_2, SDL_SCANCODE_KP_7,
     SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_9, SDL_SCANCODE_KP_3, SDL_SCANCODE_KP_0,
     SDL_SCANCODE_KP_PERIOD}};

inline bool IsEnter(SDL_Scancode scancode) {
  return scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER;
}

}  // namespace window_keys

// Alt+Enter switches between a window and the full screen.
inline bool TogglesFullScreen(const SDL_KeyboardEvent& key) {
  return named_keys::TogglesFullScreen(window_keys::IsEnter(key.keysym.scancode),
                                       (key.keysym.mod & KMOD_ALT) != 0);
}

// Enter, ESC, Backspace and Tab as their control codes; the arrows, Home, End, Page Up/Down,
// Insert, Delete and F1-F10 as extended keys, the keypad's too while Num Lock is off. Nothing for
// printable keys, whose characters arrive as text, and nothing for Alt+Enter.
inline std::optional<key_buffer::Key> KeyFromKeyDown(const SDL_KeyboardEvent& key) {
  const SDL_Scancode scancode = key.keysym.scancode;
  if (TogglesFullScreen(key)) return std::nullopt;
  // The keypad's Enter is Enter whether Num Lock is on or off.
  if (scancode == SDL_SCANCODE_KP_ENTER) return key_buffer::Key::Plain(keyboard::kEnter);
  if (const auto named = named_keys::KeyNamed(window_keys::kNamedKeys, scancode)) return named;
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) {
    return named_keys::FunctionKey(scancode - SDL_SCANCODE_F1 + 1);
  }
  if ((key.keysym.mod & KMOD_NUM) == 0) {
    return named_keys::EditingKey(window_keys::kKeypadEditingKeys, scancode);
  }
  return std::nullopt;
}

}  // namespace sdl
