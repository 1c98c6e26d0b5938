/*
 * Feeds a recorded game's keys back poll by poll and finds where the game strays from its record.
 * PlayBack restores the start, attaches the playback as the key tap and runs the play; Poll queues
 * the keys due, KeyInstead hands them out one by one, and Parting judges the result at the end.
 */
#include "record/playback.h"

#include <algorithm>

#include "game/game_set_up.h"
#include "game/piece_cycle.h"
#include "game_state.h"
#include "platform/rng.h"

namespace record {

Playback::Playback(const GameRecord& game) : game_(game) {}

bool Playback::Poll(bool) {
  ++polls_;
  // Looked at before new keys are queued: keys fed at poll 12 and still waiting at poll 13 set
  // unread_at_ to 12, and later leftovers do not move it.
  if (!waiting_.empty() && !unread_at_) unread_at_ = fed_at_;
  const std::vector<KeyPoll>& polls = game_.polls;
  if (next_ < polls.size() && polls[next_].poll == polls_) {
    waiting_.insert(waiting_.end(), polls[next_].keys.begin(), polls[next_].keys.end());
    fed_at_ = polls_;
    ++next_;
  }
  return !waiting_.empty();
}

std::optional<std::uint8_t> Playback::KeyInstead() {
  if (waiting_.empty()) return std::nullopt;
  const std::uint8_t key = waiting_.front();
  waiting_.pop_front();
  return key;
}

std::optional<std::uint64_t> Playback::Parting(const Tally& reached) const {
  std::optional<std::uint64_t> parting = unread_at_;
  if (!waiting_.empty() && !parting) parting = fed_at_;
  if (next_ < game_.polls.size()) {
    // Recorded polls rise, so one never reached is later than those fed: unread keys from poll 12
    // outrank a next poll of 40.
    parting = std::min(parting.value_or(game_.polls[next_].poll), game_.polls[next_].poll);
  }
  if (!parting && reached != game_.tally) parting = polls_;
  return parting;
}

void RestoreStart(const GameRecord& game) {
  Game.Level = static_cast<std::int16_t>(game.level);
  Game.ShowNext = game.preview;
  Game.SoundOn = game.sound;
  rng::Restore({game.seed, game.draws});
  Game.NextKind = static_cast<std::int16_t>(game.first_piece);
}

namespace {

// Taken away however the play ends, a quit among the ways.
struct Attached {
  explicit Attached(key_tap::Tap& tap) { key_tap::Attach(&tap); }
  ~Attached() { key_tap::Attach(nullptr); }
  Attached(const Attached&) = delete;
  Attached& operator=(const Attached&) = delete;
};

}  // namespace

Outcome PlayBack(const GameRecord& game, Playback& playback) {
  RestoreStart(game);
  {
    // Attached before SetUpGame, as the record counts its polls from the set-up.
    const Attached attached(playback);
    SetUpGame();
    PlayPieces();
  }
  const Tally reached{Game.Score, Game.PiecesPlaced, Game.RowsCleared};
  return {reached, playback.Parting(reached)};
}

Outcome PlayBack(const GameRecord& game) {
  Playback playback(game);
  return PlayBack(game, playback);
}

}  // namespace record
