// Piece after piece until the game is over.
#pragma once

void PlayPieces();
