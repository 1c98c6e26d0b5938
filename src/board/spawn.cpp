#include "board/spawn.h"

#include "board/field.h"
#include "board/pieces.h"
#include "board/prices.h"
#include "game_state.h"
#include "platform/rng.h"

namespace {

constexpr std::int16_t kSpawnColumn = 5;
constexpr std::int16_t kSpawnRow = 2;
// Left of the well, so that placing the preview can never end the game.
constexpr std::int16_t kPreviewColumn = -5;
constexpr std::int16_t kPreviewRow = 10;

}  // namespace

void DrawNextKind() {
  Game.NextKind = static_cast<std::int16_t>(rng::Below(kLastPieceKind) + 1);
}

void PrepareNextPiece() {
  const std::int16_t kind = Game.NextKind;
  DrawNextKind();
  if (Game.ShowNext) {
    // The old preview is drawn again in black: its colour entry stands at 0 meanwhile.
    const std::uint16_t colour = Game.PieceColours[kind];
    Game.PieceColumn = kPreviewColumn;
    Game.PieceRow = kPreviewRow;
    Game.PieceColours[kind] = 0;
    Game.PieceState = kind;
    PlacePiece();
    Game.PieceColours[kind] = colour;

    Game.PieceState = Game.NextKind;
    PlacePiece();
    Game.Score -= PreviewCost(Game.Level);
  }
  Game.PieceColumn = kSpawnColumn;
  Game.PieceRow = kSpawnRow;
  Game.PieceState = kind;
  Game.PieceBottom = static_cast<std::int16_t>(kSpawnRow + kPieceStates[kind].bottom_offset);
}

void PlacePiece() {
  const PieceKind& kind = kPieceKinds[Game.PieceState];
  for (const CellOffset& cell : kind.probe_order) {
    if (!CellIsEmpty(static_cast<std::int16_t>(Game.PieceColumn + cell.dx),
                     static_cast<std::int16_t>(Game.PieceRow + cell.dy))) {
      Game.GameOver = true;
      break;
    }
  }
  // Drawn even over an occupied cell: the blocked piece shows where the game ended.
  for (const CellOffset& cell : kind.drawing_order) {
    DrawCell(static_cast<std::int16_t>(Game.PieceColumn + cell.dx),
             static_cast<std::int16_t>(Game.PieceRow + cell.dy));
  }
  if (Game.GameOver && Game.PieceColumn < 0) Game.GameOver = false;
}
