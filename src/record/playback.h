// Plays a recorded game back: its settings and random sequence restored, and at every key poll
// the keys the record says that poll read, in the keyboard's place.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>

#include "platform/key_tap.h"
#include "record/game_record.h"

namespace record {

class Playback : public key_tap::Tap {
 public:
  explicit Playback(const GameRecord& game);

  bool Poll(bool key_waiting) override;
  std::optional<std::uint8_t> KeyInstead() override;
  void Read(std::uint8_t) override {}

  std::uint64_t Polls() const { return polls_; }
  // Once play is over: the first poll where the game and the record went apart, if they did.
  // A poll that did not read all its keys, or that the game never reached, parts them there; a
  // tally that differs with every key read where recorded parts them at the game's last poll.
  std::optional<std::uint64_t> Parting(const Tally& reached) const;

 private:
  const GameRecord& game_;
  std::size_t next_ = 0;  // the next recorded poll
  std::uint64_t polls_ = 0;
  std::deque<std::uint8_t> waiting_;
  std::uint64_t fed_at_ = 0;
  std::optional<std::uint64_t> unread_at_;
};

// The game's settings, random sequence and first piece as the record has them.
void RestoreStart(const GameRecord& game);

struct Outcome {
  Tally reached;
  std::optional<std::uint64_t> parting;
};

// One recorded game from its set-up to its last piece, on whatever platform is linked, its keys
// given by `playback` (made for `game`); the piece colours and the speed must have been set up
// already.
Outcome PlayBack(const GameRecord& game, Playback& playback);
Outcome PlayBack(const GameRecord& game);

}  // namespace record
