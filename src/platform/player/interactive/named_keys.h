// The keys that the window's and the page's key-down events name, rather than type as text, and
// what the game gets for each. The two backends differ only in how their events name a key.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "platform/keyboard.h"
#include "platform/shared/key_buffer.h"

namespace named_keys {

// The scan codes of the editing keys, in the order of NamedKeys::editing.
inline constexpr std::array<std::uint8_t, 10> kEditingScans = {
    keyboard::scan::kUp,     keyboard::scan::kLeft,     keyboard::scan::kRight,
    keyboard::scan::kDown,   keyboard::scan::kHome,     keyboard::scan::kEnd,
    keyboard::scan::kPageUp, keyboard::scan::kPageDown, keyboard::scan::kInsert,
    keyboard::scan::kDelete,
};

// A backend's names of the keys that give the control codes and of the editing keys.
template <typename Name>
struct NamedKeys {
  Name enter;
  Name escape;
  Name backspace;
  Name tab;
  // Up, Left, Right, Down, Home, End, Page Up, Page Down, Insert, Delete.
  std::array<Name, kEditingScans.size()> editing;
};

// An editing key's scan code, when `name` is one of `editing`.
template <typename Name>
std::optional<key_buffer::Key> EditingKey(const std::array<Name, kEditingScans.size()>& editing,
                                          Name name) {
  for (std::size_t i = 0; i < editing.size(); ++i) {
    if (editing[i] == name) return key_buffer::Key::Extended(kEditingScans[i]);
  }
  return std::nullopt;
}

// Enter, ESC, Backspace and Tab as their control codes, the editing keys as extended keys.
template <typename Name>
std::optional<key_buffer::Key> KeyNamed(const NamedKeys<Name>& keys, Name name) {
  using key_buffer::Key;
  if (name == keys.enter) return Key::Plain(keyboard::kEnter);
  if (name == keys.escape) return Key::Plain(keyboard::kEscape);
  if (name == keys.backspace) return Key::Plain(keyboard::kBackspace);
  if (name == keys.tab) return Key::Plain(keyboard::kTab);
  return EditingKey(keys.editing, name);
}

// F1 to F10 by their number.
inline std::optional<key_buffer::Key> FunctionKey(int number) {
  if (number < 1 || number > 10) return std::nullopt;
  return key_buffer::Key::Extended(static_cast<std::uint8_t>(keyboard::scan::kF1 + number - 1));
}

// Alt+Enter switches between a window and the full screen: it is no key of the game.
inline bool TogglesFullScreen(bool enter, bool alt) {
  return enter && alt;
}

}  // namespace named_keys
