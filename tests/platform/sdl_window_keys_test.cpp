/*
 * Checks which key-down events of an SDL window become key codes for the game, and which switch
 * the full screen instead. Events are built by hand from a scancode and modifiers, so no window is
 * needed. A key that types a character gives no code here, since it arrives as text input and
 * would otherwise count twice.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "case_name.h"
#include "platform/desktop/sdl/window_keys.h"

namespace {

using test_cases::PrintTo;

using key_buffer::Key;

// All other fields stay zero, the keycode `keysym.sym` among them, so the answer has to come from
// the scancode and the modifiers.
SDL_KeyboardEvent KeyDown(SDL_Scancode scancode, Uint16 mod = KMOD_NONE) {
  SDL_KeyboardEvent key{};
  key.type = SDL_KEYDOWN;
  key.state = SDL_PRESSED;
  key.keysym.scancode = scancode;
  key.keysym.mod = mod;
  return key;
}

struct KeyDownCase {
  const char* name;
  SDL_Scancode scancode;
  Uint16 mod;
  // Empty where the key-down must give the game nothing.
  std::optional<Key> expected;
};

// Keys with a character code of their own, such as 13 for Enter and 27 for Escape.
constexpr Key Control(std::uint8_t code) {
  return Key::Plain(code);
}
// Keys without a character, known by their scan code. The two kinds must stay apart: 72 is Up as
// an extended key but the letter H as a plain one.
constexpr Key Extended(std::uint8_t scan_code) {
  return Key::Extended(scan_code);
}

class KeyDownTest : public testing::TestWithParam<KeyDownCase> {};

// Comparing optionals covers both outcomes: the same key, or no key on either side.
TEST_P(KeyDownTest, TranslatesToTheGamesCode) {
  const KeyDownCase& c = GetParam();
  EXPECT_EQ(sdl::KeyFromKeyDown(KeyDown(c.scancode, c.mod)), c.expected);
}

// The function keys count up from F1 at 59, so F5 is 63 and F10 is 68; F11 lies outside that row.
// Num Lock decides what the keypad means: its 8 is Up without it and a typed digit with it, while
// its Enter gives 13 even with Num Lock on. Shift leaves Enter as it is, and Ctrl leaves Up as it
// is, but either Alt takes both Enters away from the game.
INSTANTIATE_TEST_SUITE_P(
    WindowKeys, KeyDownTest,
    testing::Values(
        KeyDownCase{"Enter", SDL_SCANCODE_RETURN, KMOD_NONE, Control(13)},
        KeyDownCase{"KeypadEnter", SDL_SCANCODE_KP_ENTER, KMOD_NUM, Control(13)},
        KeyDownCase{"ShiftEnter", SDL_SCANCODE_RETURN, KMOD_LSHIFT, Control(13)},
        KeyDownCase{"Escape", SDL_SCANCODE_ESCAPE, KMOD_NONE, Control(27)},
        KeyDownCase{"Backspace", SDL_SCANCODE_BACKSPACE, KMOD_NONE, Control(8)},
        KeyDownCase{"Tab", SDL_SCANCODE_TAB, KMOD_NONE, Control(9)},
        KeyDownCase{"Up", SDL_SCANCODE_UP, KMOD_NONE, Extended(72)},
        KeyDownCase{"Left", SDL_SCANCODE_LEFT, KMOD_NONE, Extended(75)},
        KeyDownCase{"Right", SDL_SCANCODE_RIGHT, KMOD_NONE, Extended(77)},
        KeyDownCase{"Down", SDL_SCANCODE_DOWN, KMOD_NONE, Extended(80)},
        KeyDownCase{"CtrlUp", SDL_SCANCODE_UP, KMOD_LCTRL, Extended(72)},
        KeyDownCase{"Home", SDL_SCANCODE_HOME, KMOD_NONE, Extended(71)},
        KeyDownCase{"End", SDL_SCANCODE_END, KMOD_NONE, Extended(79)},
        KeyDownCase{"PageUp", SDL_SCANCODE_PAGEUP, KMOD_NONE, Extended(73)},
        KeyDownCase{"PageDown", SDL_SCANCODE_PAGEDOWN, KMOD_NONE, Extended(81)},
        KeyDownCase{"Insert", SDL_SCANCODE_INSERT, KMOD_NONE, Extended(82)},
        KeyDownCase{"Delete", SDL_SCANCODE_DELETE, KMOD_NONE, Extended(83)},
        KeyDownCase{"F1", SDL_SCANCODE_F1, KMOD_NONE, Extended(59)},
        KeyDownCase{"F5", SDL_SCANCODE_F5, KMOD_NONE, Extended(63)},
        KeyDownCase{"F10", SDL_SCANCODE_F10, KMOD_NONE, Extended(68)},
        KeyDownCase{"F11HasNoCode", SDL_SCANCODE_F11, KMOD_NONE, std::nullopt},
        KeyDownCase{"KeypadUpWithoutNumLock", SDL_SCANCODE_KP_8, KMOD_NONE, Extended(72)},
        KeyDownCase{"KeypadLeftWithoutNumLock", SDL_SCANCODE_KP_4, KMOD_NONE, Extended(75)},
        KeyDownCase{"KeypadRightWithoutNumLock", SDL_SCANCODE_KP_6, KMOD_NONE, Extended(77)},
        KeyDownCase{"KeypadDownWithoutNumLock", SDL_SCANCODE_KP_2, KMOD_NONE, Extended(80)},
        KeyDownCase{"KeypadHomeWithoutNumLock", SDL_SCANCODE_KP_7, KMOD_NONE, Extended(71)},
        KeyDownCase{"KeypadEndWithoutNumLock", SDL_SCANCODE_KP_1, KMOD_NONE, Extended(79)},
        KeyDownCase{"KeypadPageUpWithoutNumLock", SDL_SCANCODE_KP_9, KMOD_NONE, Extended(73)},
        KeyDownCase{"KeypadPageDownWithoutNumLock", SDL_SCANCODE_KP_3, KMOD_NONE, Extended(81)},
        KeyDownCase{"KeypadInsertWithoutNumLock", SDL_SCANCODE_KP_0, KMOD_NONE, Extended(82)},
        KeyDownCase{"KeypadDeleteWithoutNumLock", SDL_SCANCODE_KP_PERIOD, KMOD_NONE, Extended(83)},
        KeyDownCase{"KeypadCentreHasNoCode", SDL_SCANCODE_KP_5, KMOD_NONE, std::nullopt},
        // Printable keys: their characters come as text input, never from the key-down too.
        KeyDownCase{"KeypadDigitWithNumLock", SDL_SCANCODE_KP_8, KMOD_NUM, std::nullopt},
        KeyDownCase{"Letter", SDL_SCANCODE_A, KMOD_NONE, std::nullopt},
        KeyDownCase{"ShiftedLetter", SDL_SCANCODE_A, KMOD_LSHIFT, std::nullopt},
        KeyDownCase{"Digit", SDL_SCANCODE_4, KMOD_NONE, std::nullopt},
        KeyDownCase{"Space", SDL_SCANCODE_SPACE, KMOD_NONE, std::nullopt},
        KeyDownCase{"NameLetter", SDL_SCANCODE_APOSTROPHE, KMOD_NONE, std::nullopt},
        KeyDownCase{"Shift", SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, std::nullopt},
        // Alt+Enter switches the full screen and never reaches the game.
        KeyDownCase{"AltEnter", SDL_SCANCODE_RETURN, KMOD_LALT, std::nullopt},
        KeyDownCase{"AltGrKeypadEnter", SDL_SCANCODE_KP_ENTER, KMOD_RALT, std::nullopt}),
    CaseName{});

// The counterpart of the two Alt cases above: the same presses that give the game no key must be
// recognised here, or they would do nothing at all.
TEST(FullScreenToggle, IsAltWithEitherEnter) {
  EXPECT_TRUE(sdl::TogglesFullScreen(KeyDown(SDL_SCANCODE_RETURN, KMOD_LALT)));
  // Num Lock is often on and shares the modifier bits, so Alt has to be picked out of them rather
  // than be the only one set.
  EXPECT_TRUE(sdl::TogglesFullScreen(KeyDown(SDL_SCANCODE_KP_ENTER, KMOD_RALT | KMOD_NUM)));
  // Enter alone and Ctrl+Enter must not switch, nor may Alt with a key other than Enter.
  EXPECT_FALSE(sdl::TogglesFullScreen(KeyDown(SDL_SCANCODE_RETURN)));
  EXPECT_FALSE(sdl::TogglesFullScreen(KeyDown(SDL_SCANCODE_RETURN, KMOD_LCTRL)));
  EXPECT_FALSE(sdl::TogglesFullScreen(KeyDown(SDL_SCANCODE_A, KMOD_LALT)));
}

}  // namespace
