// The keys that choose a level: the digits 1 to 9.
#pragma once

#include <cstdint>

inline bool IsLevelKey(std::uint8_t key) {
  return key >= '1' && key <= '9';
}
inline std::int16_t LevelOfKey(std::uint8_t key) {
  return static_cast<std::int16_t>(key - '0');
}
