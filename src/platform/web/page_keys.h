// The page's keys as the game's keyboard codes, as the window's keys are: a browser's key-down
// event names its key ("Enter", "ArrowUp") or gives the character it types. Pure, so that the
// tests check exactly what the page runs.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/keyboard.h"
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
inline constexpr std::array<std::pair<std::string_view, std::uint8_t>, 10> kEditingKeys = {{
    {"ArrowUp", keyboard::scan::kUp},
    {"ArrowLeft", keyboard::scan::kLeft},
    {"ArrowRight", keyboard::scan::kRight},
    {"ArrowDown", keyboard::scan::kDown},
    {"Home", keyboard::scan::kHome},
    {"End", keyboard::scan::kEnd},
    {"PageUp", keyboard::scan::kPageUp},
    {"PageDown", keyboard::scan::kPageDown},
    {"Insert", keyboard::scan::kInsert},
    {"Delete", keyboard::scan::kDelete},
}};

inline constexpr std::array<std::pair<std::string_view, std::uint8_t>, 4> kControlKeys = {{
    {"Enter", keyboard::kEnter},
    {"Escape", keyboard::kEscape},
    {"Backspace", keyboard::kBackspace},
    {"Tab", keyboard::kTab},
}};

// Alt+Enter switches between the page and the full screen.
inline bool TogglesFullScreen(std::string_view key, Modifiers modifiers) {
  return key == "Enter" && modifiers.alt;
}

// The function keys F1 to F10 by name; 0 for any other name.
inline std::uint8_t FunctionKeyScan(std::string_view key) {
  if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return 0;
  int number = 0;
  for (const char digit : key.substr(1)) {
    if (digit < '0' || digit > '9') return 0;
    number = number * 10 + (digit - '0');
  }
  if (number < 1 || number > 10) return 0;
  return static_cast<std::uint8_t>(keyboard::scan::kF1 + number - 1);
}

// `key` is the event's key name; `character` the code point it types (0 when it types none).
// Enter, ESC, Backspace and Tab give their control codes; the arrows, Home, End, Page Up/Down,
// Insert, Delete and F1-F10 extended keys; a typed character its code page 437 code. Nothing for
// Alt+Enter, for characters typed with Ctrl or Meta (shortcuts, not text), for characters outside
// code page 437, and for keys of their own (Shift, Caps Lock).
inline std::optional<key_buffer::Key> KeyFromKeyDown(std::string_view key, char32_t character,
                                                     Modifiers modifiers) {
  using key_buffer::Key;
  if (TogglesFullScreen(key, modifiers)) return std::nullopt;
  for (const auto& [name, code] : kControlKeys) {
    if (key == name) return Key::Plain(code);
  }
  for (const auto& [name, code] : kEditingKeys) {
    if (key == name) return Key::Extended(code);
  }
  if (const std::uint8_t scan = FunctionKeyScan(key); scan != 0) return Key::Extended(scan);
  if (character == 0 || modifiers.ctrl || modifiers.meta) return std::nullopt;
  if (const auto code = cp437::FromCodePoint(character)) return Key::Plain(*code);
  return std::nullopt;
}

}  // namespace page_keys
