// Keys scripted for the keyboard, and its polls and reads counted, with a hook at each.
#include "headless/controls.h"
#include "headless/watched.h"
#include "platform/headless/watch.h"
#include "platform/shared/key_buffer.h"

namespace headless {

void PushKeys(std::string_view keys) {
  for (const char key : keys) key_buffer::PushKey(static_cast<std::uint8_t>(key));
}

void PushExtended(std::uint8_t scan_code) {
  key_buffer::PushExtended(scan_code);
}

void OnKeyboardCall(void (*hook)()) {
  TheWatched().keyboard_hook = hook;
}

std::uint64_t KeyPolls() {
  return TheWatched().key_polls;
}

std::uint64_t KeyReads() {
  return TheWatched().key_reads;
}

}  // namespace headless

namespace headless::watch {

void KeyboardCall(bool read) {
  Watched& w = TheWatched();
  ++(read ? w.key_reads : w.key_polls);
  if (w.keyboard_hook) w.keyboard_hook();
}

}  // namespace headless::watch
