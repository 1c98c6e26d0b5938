/*
 * Routes key polling and reading through one optional tap, held by pointer and never deleted here.
 * With none attached, Poll returns its argument, KeyInstead gives nothing and Read just returns
 * the key.
 */
#include "platform/key_tap.h"

#include "platform/shared/key_buffer.h"

namespace key_tap {
namespace {

Tap*& Attached() {
  static Tap* tap = nullptr;
  return tap;
}

}  // namespace

void Attach(Tap* tap) {
  Attached() = tap;
}

std::optional<std::uint8_t> PlayersKey() {
  return key_buffer::TryPop();
}

bool Poll(bool key_waiting) {
  return Attached() ? Attached()->Poll(key_waiting) : key_waiting;
}

std::optional<std::uint8_t> KeyInstead() {
  return Attached() ? Attached()->KeyInstead() : std::nullopt;
}

std::uint8_t Read(std::uint8_t key) {
  if (Attached()) Attached()->Read(key);
  return key;
}

}  // namespace key_tap
