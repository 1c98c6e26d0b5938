// The feeding side of the keyboard buffer, for the backends. Bounded like a PC's key buffer:
// when it is full, new keys are dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace key_buffer {

inline constexpr std::size_t kCapacity = 32;  // keys; an extended key counts as one

// A key as a backend hands it over: a character or control code, or the scan code of an
// extended key (see platform/keyboard.h for both).
struct Key {
  std::uint8_t code = 0;
  bool extended = false;

  static constexpr Key Plain(std::uint8_t code) { return {code, false}; }
  static constexpr Key Extended(std::uint8_t scan_code) { return {scan_code, true}; }
  friend constexpr bool operator==(const Key&, const Key&) = default;
};

void Push(Key key);
// A printable or control character.
void PushKey(std::uint8_t code);
// An extended key: 0 and then the scan code.
void PushExtended(std::uint8_t scan_code);

bool Empty();
// The next byte, if any.
std::optional<std::uint8_t> TryPop();
// Waits until a byte is waiting or waits have ended; returns the byte if one is waiting.
std::optional<std::uint8_t> WaitPop();
// From now on every WaitPop returns at once, the waiting ones too: the run is quitting.
void EndWaits();
// WaitPop waits again (a fresh start for tests).
void AllowWaits();
void Discard();

}  // namespace key_buffer
