/*
 * Checks the translation of a browser's key-down, given as its key name, its character and its
 * modifiers, into the game's Key. Named keys such as ArrowUp come with character 0 and go by their
 * name, while a printable key goes by its character, which becomes a byte of the code page. Unlike
 * the window's key-downs, these yield the letters and digits too. Alt with Enter gives no key, as
 * TogglesFullScreen claims it.
 */
#include <gtest/gtest.h>

#include <optional>

#include "case_name.h"
#include "platform/web/page_keys.h"

namespace {

using test_cases::PrintTo;

using key_buffer::Key;
using page_keys::Modifiers;

constexpr Modifiers kNone{};
// The flags stand in the order alt, ctrl, meta.
constexpr Modifiers kAlt{true, false, false};
constexpr Modifiers kCtrl{false, true, false};
constexpr Modifiers kMeta{false, false, true};

struct KeyDownCase {
  const char* name;
  const char* key;
  // The code point that key spells in UTF-8, or 0 for a named key.
  char32_t character;
  Modifiers modifiers;
  std::optional<Key> expected;
};

class PageKeyTest : public testing::TestWithParam<KeyDownCase> {};

TEST_P(PageKeyTest, TranslatesToTheGamesCodeAsTheWindowDoes) {
  const KeyDownCase& c = GetParam();
  EXPECT_EQ(page_keys::KeyFromKeyDown(c.key, c.character, c.modifiers), c.expected);
}

// Ctrl holds back characters, not named keys: Ctrl+C gives no key, yet Ctrl+Enter is still 13.
// U+00E9 becomes its code page byte 0x82, not 0xE9. The left arrow U+2190 is the picture code page
// 437 has for byte 27, so letting it through would act as Escape. F0 and F11 lie just outside F1
// to F10.
INSTANTIATE_TEST_SUITE_P(
    PageKeys, PageKeyTest,
    testing::Values(
        KeyDownCase{"Enter", "Enter", 0, kNone, Key::Plain(13)},
        KeyDownCase{"CtrlEnter", "Enter", 0, kCtrl, Key::Plain(13)},
        KeyDownCase{"AltEnterIsTheFullScreen", "Enter", 0, kAlt, std::nullopt},
        KeyDownCase{"Escape", "Escape", 0, kNone, Key::Plain(27)},
        KeyDownCase{"Backspace", "Backspace", 0, kNone, Key::Plain(8)},
        KeyDownCase{"Tab", "Tab", 0, kNone, Key::Plain(9)},
        KeyDownCase{"Up", "ArrowUp", 0, kNone, Key::Extended(72)},
        KeyDownCase{"Left", "ArrowLeft", 0, kNone, Key::Extended(75)},
        KeyDownCase{"Right", "ArrowRight", 0, kNone, Key::Extended(77)},
        KeyDownCase{"Down", "ArrowDown", 0, kNone, Key::Extended(80)},
        KeyDownCase{"CtrlUp", "ArrowUp", 0, kCtrl, Key::Extended(72)},
        KeyDownCase{"Home", "Home", 0, kNone, Key::Extended(71)},
        KeyDownCase{"End", "End", 0, kNone, Key::Extended(79)},
        KeyDownCase{"PageUp", "PageUp", 0, kNone, Key::Extended(73)},
        KeyDownCase{"PageDown", "PageDown", 0, kNone, Key::Extended(81)},
        KeyDownCase{"Insert", "Insert", 0, kNone, Key::Extended(82)},
        KeyDownCase{"Delete", "Delete", 0, kNone, Key::Extended(83)},
        KeyDownCase{"F1", "F1", 0, kNone, Key::Extended(59)},
        KeyDownCase{"F10", "F10", 0, kNone, Key::Extended(68)},
        KeyDownCase{"F11HasNoCode", "F11", 0, kNone, std::nullopt},
        KeyDownCase{"F0IsNoKey", "F0", 0, kNone, std::nullopt},
        KeyDownCase{"Digit", "7", U'7', kNone, Key::Plain('7')},
        KeyDownCase{"Blank", " ", U' ', kNone, Key::Plain(' ')},
        KeyDownCase{"CapitalLetter", "Y", U'Y', kNone, Key::Plain('Y')},
        KeyDownCase{"AltLetterIsStillText", "n", U'n', kAlt, Key::Plain('n')},
        KeyDownCase{"CodePageLetter", "\xc3\xa9", U'\u00e9', kNone, Key::Plain(0x82)},
        KeyDownCase{"CtrlLetterIsAShortcut", "c", U'c', kCtrl, std::nullopt},
        KeyDownCase{"MetaLetterIsAShortcut", "v", U'v', kMeta, std::nullopt},
        KeyDownCase{"OutsideTheCodePage", "\xe2\x82\xac", U'\u20ac', kNone, std::nullopt},
        KeyDownCase{"PictureOfAControlByteIsNoKey", "\xe2\x86\x90", U'\u2190', kNone, std::nullopt},
        KeyDownCase{"ShiftAlone", "Shift", 0, kNone, std::nullopt},
        KeyDownCase{"UnknownName", "AudioVolumeUp", 0, kNone, std::nullopt}),
    CaseName{});

TEST(PageKeys, AltEnterAloneTogglesTheFullScreen) {
  EXPECT_TRUE(page_keys::TogglesFullScreen("Enter", kAlt));
  // Each refusal drops one half of the pair: Enter without Alt, then Alt without Enter.
  EXPECT_FALSE(page_keys::TogglesFullScreen("Enter", kNone));
  EXPECT_FALSE(page_keys::TogglesFullScreen("Escape", kAlt));
}

}  // namespace
