// A tap on the game's key polls and key reads, for recording a game or playing one back: the
// keyboard of every backend passes each poll's answer and each key read through it.
#pragma once

#include <cstdint>
#include <optional>

namespace key_tap {

class Tap {
 public:
  virtual ~Tap() = default;
  // A key poll; `key_waiting` is the keyboard's own answer, the result is the game's.
  virtual bool Poll(bool key_waiting) = 0;
  // A key read: a key to give the game in the keyboard's place, or nothing to read the keyboard.
  virtual std::optional<std::uint8_t> KeyInstead() = 0;
  // The key the keyboard gave.
  virtual void Read(std::uint8_t key) = 0;
};

// One tap at a time; nullptr takes it away.
void Attach(Tap* tap);

// A key the player typed, taken from the keyboard without a tap's say: how a replay sees ESC.
std::optional<std::uint8_t> PlayersKey();

// For the keyboards.
bool Poll(bool key_waiting);
std::optional<std::uint8_t> KeyInstead();
std::uint8_t Read(std::uint8_t key);

}  // namespace key_tap
