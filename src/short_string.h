// A length-prefixed string of at most Capacity code page 437 characters, as the game stores its
// texts and names.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

template <std::size_t Capacity>
struct ShortString {
  static_assert(Capacity <= 255, "the length is one byte");

  std::uint8_t length = 0;
  std::array<char, Capacity> chars{};

  ShortString() = default;
  ShortString(std::string_view text) { Assign(text); }  // NOLINT: reads like the game's strings

  // Longer texts are cut to the capacity.
  void Assign(std::string_view text) {
    length = static_cast<std::uint8_t>(std::min(text.size(), Capacity));
    std::copy_n(text.begin(), length, chars.begin());
  }
  std::string_view View() const { return {chars.data(), length}; }
  friend bool operator==(const ShortString& a, const ShortString& b) {
    return a.View() == b.View();
  }
};
