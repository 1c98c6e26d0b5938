#include "platform/desktop/term/locale_charset.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace locale_charset {
namespace {

// iconv_open's answer when it has no converter.
const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);
constexpr std::size_t kNoConversion = static_cast<std::size_t>(-1);

// Without touching the program's own locale, which the C library and SDL share.
std::string FindName() {
  if (const locale_t player = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr))) {
    std::string name = nl_langinfo_l(CODESET, player);
    freelocale(player);
    return name;
  }
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value == nullptr || *value == '\0') continue;
    const std::string_view locale(value);
    const std::size_t dot = locale.find('.');
    if (dot == std::string_view::npos) break;
    const std::string_view charset = locale.substr(dot + 1, locale.find('@') - dot - 1);
    if (!charset.empty()) return std::string(charset);
    break;
  }
  return "ANSI_X3.4-1968";
}

bool NamesUtf8(std::string name) {
  std::erase(name, '-');
  std::ranges::transform(name, name.begin(), [](unsigned char c) { return std::toupper(c); });
  return name == "UTF8";
}

bool FindIsUtf8() {
  if (NamesUtf8(Name())) return true;
  const iconv_t probe = iconv_open(Name().c_str(), "UTF-8");
  if (probe == kNoConverter) return true;
  iconv_close(probe);
  return false;
}

bool IsAscii(std::string_view text) {
  return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The bytes of the UTF-8 character that starts at `text`, at least one: a lead byte and the
// continuation bytes after it, as many as it announces.
std::size_t CharacterLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text.front());
  const std::size_t announced = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  std::size_t length = 1;
  while (length < announced && length < text.size() &&
         (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
    ++length;
  }
  return length;
}

}  // namespace

const std::string& Name() {
  static const std::string name = FindName();
  return name;
}

bool IsUtf8() {
  static const bool utf8 = FindIsUtf8();
  return utf8;
}

std::string FromUtf8(std::string_view utf8) {
  if (IsUtf8() || IsAscii(utf8)) return std::string(utf8);
  const iconv_t converter = iconv_open(Name().c_str(), "UTF-8");
  if (converter == kNoConverter) return std::string(utf8);
  std::string text;
  char* in = const_cast<char*>(utf8.data());  // iconv's interface; it only reads
  std::size_t in_left = utf8.size();
  char block[256];
  const auto convert = [&](char** from, std::size_t* from_left) {
    char* out = block;
    std::size_t out_left = sizeof block;
    const std::size_t result = iconv(converter, from, from_left, &out, &out_left);
    text.append(block, static_cast<std::size_t>(out - block));
    return result != kNoConversion || errno == E2BIG;
  };
  while (in_left > 0) {
    if (convert(&in, &in_left)) continue;
    // A character the charset lacks, or bytes that are none.
    text += kSubstitute;
    const std::size_t skipped = CharacterLength({in, in_left});
    in += skipped;
    in_left -= skipped;
  }
  convert(nullptr, nullptr);  // back to the charset's initial state, where it has states
  iconv_close(converter);
  return text;
}

TypedText::TypedText() : to_utf8_(IsUtf8() ? kNoConverter : iconv_open("UTF-8", Name().c_str())) {}

TypedText::~TypedText() {
  if (to_utf8_ != kNoConverter) iconv_close(to_utf8_);
}

std::string TypedText::ToUtf8(std::span<const std::uint8_t> bytes) {
  if (to_utf8_ == kNoConverter) return {bytes.begin(), bytes.end()};
  pending_.append(bytes.begin(), bytes.end());
  std::string text;
  char* in = pending_.data();
  std::size_t in_left = pending_.size();
  char block[256];
  while (in_left > 0) {
    char* out = block;
    std::size_t out_left = sizeof block;
    const std::size_t result = iconv(to_utf8_, &in, &in_left, &out, &out_left);
    text.append(block, static_cast<std::size_t>(out - block));
    if (result != kNoConversion || errno == E2BIG) continue;
    if (errno == EINVAL) break;  // the rest of the character comes with the next read
    ++in;                        // no character of the charset
    --in_left;
  }
  pending_.erase(0, pending_.size() - in_left);
  // No charset's character is longer; more would be bytes that never end a character.
  if (pending_.size() > 8) pending_.clear();
  return text;
}

}  // namespace locale_charset
