/*
 * Plays a whole game without a person and records it: the state is reset and seeded, a keyboard
 * hook feeds the autoplayer's keys into the key buffer, and set-up and play then run between the
 * recorder's start and end marks.
 */
#include "long_game.h"

#include "autoplayer.h"
#include "board/pieces.h"
#include "game/game_set_up.h"
#include "game/piece_cycle.h"
#include "game_state.h"
#include "headless/controls.h"
#include "platform/rng.h"
#include "platform/shared/key_buffer.h"
#include "record/recorder.h"

namespace {

AutoPlayer*& Player() {
  static AutoPlayer* player = nullptr;
  return player;
}

// Types the autoplayer's keys before each key poll; a key read is left alone.
void TypeAtPoll() {
  static std::uint64_t reads_seen = 0;
  // An unchanged count of key reads marks this call as a poll; a changed one means a read, which
  // gets no keys.
  const bool read = headless::KeyReads() != reads_seen;
  reads_seen = headless::KeyReads();
  if (read) return;
  for (const char key : Player()->AtPoll()) key_buffer::PushKey(static_cast<std::uint8_t>(key));
}

}  // namespace

void FreshRun(std::uint32_t seed) {
  headless::Reset();
  Game = GameState{};
  InitPieceColours();
  Game.CalibrationUnits = 1;
  Game.Level = 5;
  Game.ShowNext = true;
  Game.SoundOn = true;
  // Seeded before the draw below, so that the first piece follows from `seed` too.
  rng::Seed(seed);
  Game.NextKind = static_cast<std::int16_t>(rng::Below(kLastPieceKind) + 1);
}

std::uint32_t RecordLongGame(const std::string& file_name, std::uint32_t pieces,
                             std::uint32_t seed) {
  FreshRun(seed);
  AutoPlayer player({.pieces = pieces});
  // Set before the hook goes in, since TypeAtPoll follows this pointer without a null check.
  Player() = &player;
  record::Recorder recorder(file_name);
  recorder.PlayStarts();
  headless::OnKeyboardCall(&TypeAtPoll);
  SetUpGame();
  PlayPieces();
  // Unhooked while `player`, a local, is still alive.
  headless::OnKeyboardCall(nullptr);
  recorder.PlayOver();
  return Game.PiecesPlaced;
}
