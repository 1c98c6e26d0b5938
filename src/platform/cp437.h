// Code page 437, the character set of the game's texts, names and keys.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cp437 {

// UTF-8 for terminal output. Control bytes (0-31, 127) become their pictures (0x01 is a smiley),
// so the result never holds a control character.
std::string ToUtf8(std::string_view cp437);

// The code page 437 code of a Unicode character, if it has one.
std::optional<std::uint8_t> FromCodePoint(char32_t code_point);

}  // namespace cp437
