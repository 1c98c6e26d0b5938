// The window's keys as the game's keyboard codes. Printable characters come only from text input
// and every other key only from its key-down event, so that no key is delivered twice.
// Pure, and SDL only for its event types, so that the tests check exactly what the window runs.
#pragma once

#include <SDL_events.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/console/key_decoder.h"
#include "platform/keyboard.h"
#include "platform/shared/key_buffer.h"

namespace sdl {

namespace window_keys {

using KeyTable = std::array<std::pair<SDL_Scancode, std::uint8_t>, 10>;

inline constexpr KeyTable kEditingKeys = {{
    {SDL_SCANCODE_UP, keyboard::scan::kUp},
    {SDL_SCANCODE_LEFT, keyboard::scan::kLeft},
    {SDL_SCANCODE_RIGHT, keyboard::scan::kRight},
    {SDL_SCANCODE_DOWN, keyboard::scan::kDown},
    {SDL_SCANCODE_HOME, keyboard::scan::kHome},
    {SDL_SCANCODE_END, keyboard::scan::kEnd},
    {SDL_SCANCODE_PAGEUP, keyboard::scan::kPageUp},
    {SDL_SCANCODE_PAGEDOWN, keyboard::scan::kPageDown},
    {SDL_SCANCODE_INSERT, keyboard::scan::kInsert},
    {SDL_SCANCODE_DELETE, keyboard::scan::kDelete},
}};

// With Num Lock off the keypad is a second set of editing keys, as on a PC; with it on, its
// digits arrive as text.
inline constexpr KeyTable kKeypadEditingKeys = {{
    {SDL_SCANCODE_KP_8, keyboard::scan::kUp},
    {SDL_SCANCODE_KP_4, keyboard::scan::kLeft},
    {SDL_SCANCODE_KP_6, keyboard::scan::kRight},
    {SDL_SCANCODE_KP_2, keyboard::scan::kDown},
    {SDL_SCANCODE_KP_7, keyboard::scan::kHome},
    {SDL_SCANCODE_KP_1, keyboard::scan::kEnd},
    {SDL_SCANCODE_KP_9, keyboard::scan::kPageUp},
    {SDL_SCANCODE_KP_3, keyboard::scan::kPageDown},
    {SDL_SCANCODE_KP_0, keyboard::scan::kInsert},
    {SDL_SCANCODE_KP_PERIOD, keyboard::scan::kDelete},
}};

inline std::optional<std::uint8_t> Lookup(const KeyTable& table, SDL_Scancode scancode) {
  for (const auto& [key, code] : table) {
    if (key == scancode) return code;
  }
  return std::nullopt;
}

inline bool IsEnter(SDL_Scancode scancode) {
  return scancode == SDL_SCANCODE_RETURN || scancode == SDL_SCANCODE_KP_ENTER;
}

}  // namespace window_keys

// Alt+Enter switches between a window and the full screen.
inline bool TogglesFullScreen(const SDL_KeyboardEvent& key) {
  return window_keys::IsEnter(key.keysym.scancode) && (key.keysym.mod & KMOD_ALT) != 0;
}

// Enter, ESC, Backspace and Tab as their control codes; the arrows, Home, End, Page Up/Down,
// Insert, Delete and F1-F10 as extended keys, the keypad's too while Num Lock is off. Nothing for
// printable keys, whose characters arrive as text, and nothing for Alt+Enter.
inline std::optional<key_buffer::Key> KeyFromKeyDown(const SDL_KeyboardEvent& key) {
  using key_buffer::Key;
  using window_keys::IsEnter;
  using window_keys::Lookup;
  const SDL_Scancode scancode = key.keysym.scancode;
  if (IsEnter(scancode)) {
    if (TogglesFullScreen(key)) return std::nullopt;
    return Key::Plain(keyboard::kEnter);
  }
  switch (scancode) {
    case SDL_SCANCODE_ESCAPE:
      return Key::Plain(keyboard::kEscape);
    case SDL_SCANCODE_BACKSPACE:
      return Key::Plain(keyboard::kBackspace);
    case SDL_SCANCODE_TAB:
      return Key::Plain(keyboard::kTab);
    default:
      break;
  }
  if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F10) {
    return Key::Extended(
        static_cast<std::uint8_t>(keyboard::scan::kF1 + (scancode - SDL_SCANCODE_F1)));
  }
  if (const auto code = Lookup(window_keys::kEditingKeys, scancode)) return Key::Extended(*code);
  if ((key.keysym.mod & KMOD_NUM) == 0) {
    if (const auto code = Lookup(window_keys::kKeypadEditingKeys, scancode))
      return Key::Extended(*code);
  }
  return std::nullopt;
}

// The code page 437 codes of a text input's UTF-8 characters; characters outside code page 437,
// malformed bytes and control characters (those are keys, not text) are left out.
inline std::string TextToCp437(std::string_view utf8) {
  // The terminal's decoder reads UTF-8 the same way; text holds no escape sequences for it.
  term::KeyDecoder decoder;
  std::string codes;
  for (const char c : utf8) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x20 || byte == 0x7F) continue;
    for (const key_buffer::Key& key : decoder.Feed(byte)) {
      if (!key.extended) codes.push_back(static_cast<char>(key.code));
    }
  }
  return codes;
}

}  // namespace sdl
