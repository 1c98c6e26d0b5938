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
// UTF-8 text as it is, but with its control bytes shown as their pictures as ToUtf8 shows them.
std::string WithControlPictures(std::string_view utf8);

// The printable code page 437 code (32-126, 128-255) of a Unicode character, if it has one. The
// pictures of the control bytes give none: typed text never becomes a control key.
std::optional<std::uint8_t> FromCodePoint(char32_t code_point);

// The codes of typed UTF-8 text: control characters (those are keys, not text), characters
// outside code page 437 and malformed bytes are left out.
std::string FromUtf8Text(std::string_view utf8);

}  // namespace cp437
