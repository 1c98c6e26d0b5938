#include "platform/shared/cp437.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "case_name.h"

namespace {

using test_cases::PrintTo;

// A plain decoder, independent of the one under test, for reading back what ToUtf8 wrote.
std::vector<char32_t> CodePoints(const std::string& utf8) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<std::uint8_t>(utf8[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      cp = (cp << 6) | (static_cast<std::uint8_t>(utf8.at(i + k)) & 0x3F);
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(length);
  }
  return out;
}

struct Pair {
  std::uint8_t code;
  const char* utf8;
};

TEST(Cp437, PrintableCharactersBothWays) {
  const Pair pairs[] = {
      {132, "ä"}, {134, "å"}, {148, "ö"}, {142, "Ä"}, {143, "Å"}, {153, "Ö"}, {'A', "A"},
      {'~', "~"}, {' ', " "}, {176, "░"}, {219, "█"}, {225, "ß"}, {254, "■"}, {255, "\u00a0"},
  };
  for (const Pair& pair : pairs) {
    SCOPED_TRACE(int{pair.code});
    EXPECT_EQ(cp437::ToUtf8(std::string(1, static_cast<char>(pair.code))), pair.utf8);
    const std::vector<char32_t> cps = CodePoints(pair.utf8);
    ASSERT_EQ(cps.size(), 1u);
    EXPECT_EQ(cp437::FromCodePoint(cps[0]), pair.code);
  }
}

// The pictures are for showing control bytes; typed, they are no key: an arrow character must
// not act as ESC, nor a note as Enter.
TEST(Cp437, ControlBytesShowAsPicturesThatAreNoKeys) {
  const Pair pairs[] = {
      {0, " "}, {1, "☺"}, {8, "◘"}, {10, "◙"}, {13, "♪"}, {27, "←"}, {31, "▼"}, {127, "⌂"},
  };
  for (const Pair& pair : pairs) {
    SCOPED_TRACE(int{pair.code});
    EXPECT_EQ(cp437::ToUtf8(std::string(1, static_cast<char>(pair.code))), pair.utf8);
    const std::vector<char32_t> cps = CodePoints(pair.utf8);
    ASSERT_EQ(cps.size(), 1u);
    if (pair.code != 0) {
      EXPECT_EQ(cp437::FromCodePoint(cps[0]), std::nullopt);
    }
  }
}

// No byte, whatever a file holds, becomes a character that could drive the terminal: no C0 or
// C1 control and no DEL. Each byte has a character of its own, and the printable ones map back.
TEST(Cp437, EveryByteBecomesOnePrintableCharacter) {
  std::set<char32_t> seen;
  for (int b = 0; b < 256; ++b) {
    SCOPED_TRACE(b);
    const std::vector<char32_t> cps =
        CodePoints(cp437::ToUtf8(std::string(1, static_cast<char>(b))));
    ASSERT_EQ(cps.size(), 1u);
    const char32_t cp = cps[0];
    EXPECT_GE(cp, U' ');
    EXPECT_NE(cp, U'\x7f');
    EXPECT_FALSE(cp >= 0x80 && cp < 0xA0);
    if (b != 0) {
      EXPECT_TRUE(seen.insert(cp).second) << "shared picture";
    }
    if (b >= 32 && b != 127) {
      EXPECT_EQ(cp437::FromCodePoint(cp), b);
    }
  }
}

TEST(Cp437, ControlBytesInTextShowAsPictures) {
  const std::string text = cp437::ToUtf8("Hi\x01\r\n\x1b[2J\x07\x7f");
  EXPECT_EQ(text, "Hi☺♪◙←[2J•⌂");
  for (const char c : text) {
    const auto byte = static_cast<std::uint8_t>(c);
    EXPECT_TRUE(byte >= 0x20 && byte != 0x7f) << int{byte};
  }
}

// A build setting such as the contact address is UTF-8 already: read as code page 437 its
// "ü" would show as two box-drawing characters.
TEST(Cp437, Utf8TextKeepsItsCharactersButNotItsControlBytes) {
  const std::string address = "rückmeldung@bücher.example ✉";
  EXPECT_EQ(cp437::WithControlPictures(address), address);
  EXPECT_NE(cp437::ToUtf8(address), address);
  EXPECT_EQ(cp437::WithControlPictures("ö\x1b[2J\r\n\x7f"), "ö←[2J♪◙⌂");
}

TEST(Cp437, CharactersOutsideTheCodePageHaveNoCode) {
  for (const char32_t cp : {U'\u20ac', U'\U0001F600', U'\u0100', U'\0', U'\r', U'\x1b', U'\x7f'}) {
    EXPECT_EQ(cp437::FromCodePoint(cp), std::nullopt) << static_cast<std::uint32_t>(cp);
  }
}

// A window's text input, as SDL hands it over.
struct TextCase {
  const char* name;
  std::string utf8;
  std::string cp437;
};

class TypedTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(TypedTextTest, GivesCodePage437Codes) {
  EXPECT_EQ(cp437::FromUtf8Text(GetParam().utf8), GetParam().cp437);
}

INSTANTIATE_TEST_SUITE_P(
    WindowText, TypedTextTest,
    testing::Values(TextCase{"Letters", "aZ", "aZ"}, TextCase{"DigitsAndBlank", "7 8", "7 8"},
                    TextCase{"NameLetters", "\u00E4\u00E5\u00F6\u00C4\u00C5\u00D6",
                             "\x84\x86\x94\x8E\x8F\x99"},
                    TextCase{"SeveralCharactersAtOnce", "n\u00E4", "n\x84"},
                    TextCase{"OutsideCodePage437IsLeftOut", "a\u20ACb", "ab"},
                    TextCase{"FourByteCharacterIsLeftOut", "\U0001F600x", "x"},
                    TextCase{"TruncatedSequenceIsLeftOut", "a\xC3", "a"},
                    TextCase{"BrokenSequenceKeepsTheNextCharacter", "\xC3z", "z"},
                    TextCase{"StrayByteIsLeftOut",
                             "\xFF"
                             "q",
                             "q"},
                    TextCase{"ControlCharactersAreKeysNotText", "a\r\x1B\tb", "ab"},
                    TextCase{"Empty", "", ""}),
    CaseName{});

}  // namespace
