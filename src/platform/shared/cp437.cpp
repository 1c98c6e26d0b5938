#include "platform/shared/cp437.h"

#include <array>

#include "platform/shared/utf8_reader.h"

namespace cp437 {
namespace {

// What the PC shows for the control bytes: byte 0 is blank, the others are little pictures.
constexpr std::array<char32_t, 32> kControlPictures = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  //   ☺ ☻ ♥ ♦ ♣ ♠ •
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // ◘ ○ ◙ ♂ ♀ ♪ ♫ ☼
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // ► ◄ ↕ ‼ ¶ § ▬ ↨
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // ↑ ↓ → ← ∟ ↔ ▲ ▼
};

constexpr char32_t kHouse = 0x2302;  // ⌂, the picture of byte 127

constexpr std::array<char32_t, 128> kUpperHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // Ç ü é â ä à å ç
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // ê ë è ï î ì Ä Å
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // É æ Æ ô ö ò û ù
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // á í ó ú ñ Ñ ª º
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // ¿ ⌐ ¬ ½ ¼ ¡ « »
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // ░ ▒ ▓ │ ┤ ╡ ╢ ╖
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // └ ┴ ┬ ├ ─ ┼ ╞ ╟
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // ╪ ┘ ┌ █ ▄ ▌ ▐ ▀
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // α ß Γ π Σ σ µ τ
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // Φ Θ Ω δ ∞ φ ε ∩
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // ° ∙ · √ ⁿ ² ■ no-break space
};

constexpr std::array<char32_t, 256> MakeTable() {
  std::array<char32_t, 256> table{};
  for (std::size_t b = 0; b < 32; ++b) table[b] = kControlPictures[b];
  for (std::size_t b = 32; b < 127; ++b) table[b] = static_cast<char32_t>(b);
  table[127] = kHouse;
  for (std::size_t b = 128; b < 256; ++b) table[b] = kUpperHalf[b - 128];
  return table;
}

constexpr std::array<char32_t, 256> kTable = MakeTable();

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    // Every picture of the code page lies in the basic plane.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

std::string ToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size() * 3);
  for (const char c : cp437) AppendUtf8(out, kTable[static_cast<std::uint8_t>(c)]);
  return out;
}

std::string WithControlPictures(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (const char c : utf8) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 32 || byte == 127) {
      AppendUtf8(out, kTable[byte]);
    } else {
      out += c;
    }
  }
  return out;
}

std::optional<std::uint8_t> FromCodePoint(char32_t code_point) {
  // Only the printable codes: the pictures of the control bytes stay pictures, so that a typed
  // arrow character (several keyboard layouts have them on AltGr) can never act as ESC, nor a
  // note as Enter.
  for (std::size_t b = 32; b < kTable.size(); ++b) {
    if (b != 127 && kTable[b] == code_point) return static_cast<std::uint8_t>(b);
  }
  return std::nullopt;
}

std::string FromUtf8Text(std::string_view utf8) {
  Utf8Reader reader;
  std::string codes;
  for (const char c : utf8) {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x20 || byte == 0x7F) continue;
    Utf8Reader::Step step = reader.Feed(byte);
    if (step == Utf8Reader::Step::kBrokeOff) step = reader.Feed(byte);
    if (step != Utf8Reader::Step::kCharacter) continue;
    if (const auto code = FromCodePoint(reader.CodePoint()))
      codes.push_back(static_cast<char>(*code));
  }
  return codes;
}

}  // namespace cp437
