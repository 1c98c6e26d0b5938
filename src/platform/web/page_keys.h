// The page's keys as the game's keyboard codes, as the window's keys are: a browser's key-down
// event names its key ("Enter", "ArrowUp") or gives the character it types. Pure, so that the
// tests check exactly what the page runs.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/player/interactive/named_keys.h"
#include "platform/shared/cp437.h"
#include "platform/shared/key_buffer.h"

namespace page_keys {

struct Modifiers {
  bool alt = false;
  bool ctrl = false;
  bool meta = false;
};

// The browser names the keypad's keys with Num Lock off like the editing keys they are, so one
// table serves both, as on a PC.
inline constexpr named_keys::NamedKeys<std::string_view> kNamedKeys = {
    "Enter",
    "Escape",
    "Backspace",
    "Tab",
    {{"ArrowUp", "ArrowLeft", "ArrowRight", "ArrowDown", "Home", "End", "PageUp", "PageDown",
      "Insert", "Delete"}},
};

// Alt+Enter switches between the page and the full screen.
inline bool TogglesFullScreen(std::string_view key, Modifiers modifiers) {
  return named_keys::TogglesFullScreen(key == kNamedKeys.enter, modifiers.alt);
}

// The function keys F1 to F10 by name.
inline std::optional<key_buffer::Key> FunctionKey(std::string_view key) {
  if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return std::nullopt;
  int number = 0;
  for (const char digit : key.substr(1)) {
    if (digit < '0' || digit > '9') return std::nullopt;
    number = number * 10 + (digit - '0');
  }
  return named_keys::FunctionKey(number);
}

// `key` is the event's key name; `character` the code point it types (0 when it types none).
// Enter, ESC, Backspace and Tab give their control codes; the arrows, Home, End, Page Up/Down,
// Insert, Delete and F1-F10 extended keys; a typed character its code page 437 code. Nothing for
// Alt+Enter, for characters typed with Ctrl or Meta (shortcuts, not text), for characters outside
// code page 437, and for keys of their own (Shift, Caps Lock).
inline std::optional<key_buffer::Key> KeyFromKeyDown(std::string_view key, char32_t character,
                                                     Modifiers modifiers) {
  if (TogglesFullScreen(key, modifiers)) return std::nullopt;
  if (const auto named = named_keys::KeyNamed(kNamedKeys, key)) return named;
  if (const auto function = FunctionKey(key)) return function;
  if (character == 0 || modifiers.ctrl || modifiers.meta) return std::nullopt;
  if (const auto code = cp437::FromCodePoint(character)) return key_buffer::Key::Plain(*code);
  return std::nullopt;
}

}  // namespace page_keys
