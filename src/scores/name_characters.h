// The characters a name may hold, as the name entry takes them from the keyboard: what the world
// table takes of a name sent to it too.
#pragma once

#include <cstdint>

// Letters, the blank, the full stop and the Nordic letters ä å ö Ä Å Ö of code page 437.
constexpr bool NameEntryTakes(std::uint8_t code) {
  switch (code) {
    case ' ':
    case '.':
    case 0x84:
    case 0x86:
    case 0x94:
    case 0x8E:
    case 0x8F:
    case 0x99:
      return true;
    default:
      return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
  }
}
