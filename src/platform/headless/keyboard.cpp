// Keys from the test's script; a read with none left fails the test instead of waiting.
#include "platform/keyboard.h"

#include "platform/headless/machine.h"
#include "platform/key_tap.h"
#include "platform/quit.h"
#include "platform/shared/key_buffer.h"

namespace {

// Hook first, then the quit check: a quit requested by the hook takes effect in the same poll or
// read.
void OnKeyboard() {
  if (headless::TheMachine().keyboard_hook) headless::TheMachine().keyboard_hook();
  quit::ThrowIfRequested();
}

}  // namespace

namespace headless {

void PushKeys(std::string_view keys) {
  for (const char key : keys) key_buffer::PushKey(static_cast<std::uint8_t>(key));
}

void PushExtended(std::uint8_t scan_code) {
  key_buffer::PushExtended(scan_code);
}

void OnKeyboardCall(void (*hook)()) {
  TheMachine().keyboard_hook = hook;
}

std::uint64_t KeyPolls() {
  return TheMachine().key_polls;
}

std::uint64_t KeyReads() {
  return TheMachine().key_reads;
}

}  // namespace headless

namespace keyboard {

bool KeyPressed() {
  ++headless::TheMachine().key_polls;
  OnKeyboard();
  // The buffer is looked at after the hook, so a key pushed there counts; key_tap::Poll then
  // decides the answer given to the game.
  return key_tap::Poll(!key_buffer::Empty());
}

std::uint8_t ReadKey() {
  ++headless::TheMachine().key_reads;
  OnKeyboard();
  // Asked before the buffer: a key from here leaves the scripted keys untouched and skips
  // key_tap::Read, which sees only keys popped from the buffer.
  if (const auto key = key_tap::KeyInstead()) return *key;
  if (const auto key = key_buffer::TryPop()) return key_tap::Read(*key);
  throw headless::ScriptExhausted{};
}

}  // namespace keyboard
