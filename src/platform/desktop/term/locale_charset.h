// The terminal's own charset, as the player's locale names it (LC_ALL, LC_CTYPE, LANG): the
// console writes its texts in it and reads typed letters from it. Most terminals today are UTF-8,
// where nothing is converted; a Latin-1 terminal (LANG=de_DE.ISO-8859-1) or a plain ASCII one
// (LANG=C) gets its own bytes.
#pragma once

#include <iconv.h>

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace locale_charset {

// What a character of code page 437 that the charset lacks is shown as.
inline constexpr char kSubstitute = '?';

// The charset's name as iconv knows it ("UTF-8", "ISO-8859-1", "ANSI_X3.4-1968"). A locale that is
// not installed gives the charset its name ends with ("de_DE.UTF-8": UTF-8), none at all the C
// locale's, ASCII.
const std::string& Name();

// True when the terminal's charset is UTF-8 (or one this system cannot convert to), so that the
// console's UTF-8 goes out as it is.
bool IsUtf8();

// UTF-8 text in the terminal's charset, each character it lacks as kSubstitute; a malformed byte
// counts as one such character.
std::string FromUtf8(std::string_view utf8);

// The bytes typed in the terminal's charset as UTF-8, for the key decoder. A character whose
// bytes are split between two reads is completed by the next; a byte that is no character of
// the charset is dropped.
class TypedText {
 public:
  TypedText();
  ~TypedText();
  TypedText(const TypedText&) = delete;
  TypedText& operator=(const TypedText&) = delete;

  std::string ToUtf8(std::span<const std::uint8_t> bytes);

 private:
  iconv_t to_utf8_;
  std::string pending_;  // the first bytes of a character still to come
};

}  // namespace locale_charset
