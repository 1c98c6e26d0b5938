// Console text on its way to the terminal: any code page 437 bytes become valid UTF-8 without a
// single control character, and every character maps back to the byte it came from. Typed text
// on its way in: any bytes give printable codes only, and the console's own UTF-8 gives back its
// printable bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/shared/cp437.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// The code points of valid UTF-8; aborts on anything else.
std::u32string Decode(std::string_view utf8) {
  std::u32string code_points;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
    Check(length > 0 && i + static_cast<std::size_t>(length) <= utf8.size());
    char32_t code_point = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
      Check((next & 0xC0) == 0x80);
      code_point = (code_point << 6) | (next & 0x3F);
    }
    code_points.push_back(code_point);
    i += static_cast<std::size_t>(length);
  }
  return code_points;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::u32string code_points = Decode(cp437::ToUtf8(text));
  Check(code_points.size() == size);
  for (std::size_t i = 0; i < size; ++i) {
    const char32_t c = code_points[i];
    Check(c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0));
    // Every printable character comes back as its own byte; the pictures of the control bytes
    // never turn back into control bytes.
    const auto back = cp437::FromCodePoint(c);
    if (data[i] >= 0x20 && data[i] != 0x7F) {
      Check(back.has_value() && *back == data[i]);
    } else {
      Check(!back.has_value() || *back >= 0x20);
    }
  }
  // Byte 0 shows as a blank and so is typed back as one; the other control bytes' pictures are
  // typed back as nothing.
  std::string printable;
  for (const char c : text) {
    if (c == 0) printable += ' ';
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) printable += c;
  }
  Check(cp437::FromUtf8Text(cp437::ToUtf8(text)) == printable);
  for (const char code : cp437::FromUtf8Text(text)) {
    Check(static_cast<unsigned char>(code) >= 0x20 && code != 0x7F);
  }
  return 0;
}
