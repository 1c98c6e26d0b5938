#include "game/piece_cycle.h"

#include "board/controls.h"
#include "board/field.h"
#include "board/moves.h"
#include "board/prices.h"
#include "board/rows.h"
#include "board/spawn.h"
#include "game_state.h"
#include "pacing/delay.h"
#include "pacing/tone.h"
#include "pacing/tones_and_pauses.h"
#include "platform/keyboard.h"

namespace {

// Keys typed while a piece was not under control must not steer the next one.
void DiscardKeys() {
  while (keyboard::KeyPressed()) Game.LastKey = keyboard::ReadKey();
}

// Pause, the player's turn, one row down; until the piece rests or the game ends.
void Fall() {
  do {
    Game.Landed = false;
    const auto steps = static_cast<std::int16_t>(Game.StepDelay + 1);
    Delay(steps * Game.CalibrationUnits * kFallStepUnits);
    HandleKeys();
    DropOneRow();
  } while (!Game.GameOver && !Game.Landed);
}

}  // namespace

void PlayPieces() {
  do {
    PrepareNextPiece();
    PlacePiece();
    ++Game.PiecesPlaced;
    Game.Score += PiecePay(Game.StepDelay);
    DiscardKeys();
    Fall();
    // On the floor the piece may still be slid or turned into a gap.
    if (Game.PieceBottom == kBottomRow) HandleKeys();
    SoundedPause(kLandingHertz, Game.CalibrationUnits * kLandingUnits);
    ClearCompletedRows();
    DiscardKeys();
  } while (!Game.GameOver);
}
