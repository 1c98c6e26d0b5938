/*
 * Walks states 1 to 36 and finds each colour through the state's kind.
 */
#include "board/pieces.h"

#include "game_state.h"

void InitPieceColours() {
  for (std::int16_t state = 1; state <= kLastPieceState; ++state) {
    const std::int16_t kind = kPieceStates[state].kind;
    if (kind != 0) Game.PieceColours[state] = kPieceKinds[kind].colour;
  }
}
