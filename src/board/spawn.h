// A new piece at the top of the well, and the preview of the one after it.
#pragma once

void PrepareNextPiece();
void PlacePiece();
