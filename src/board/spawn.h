// A new piece at the top of the well, and the preview of the one after it.
#pragma once

void PrepareNextPiece();
// The kind that comes after the falling one, drawn from the random sequence into NextKind.
void DrawNextKind();
void PlacePiece();
