// The four ways the falling piece changes place.
#pragma once

void MoveLeft();
void MoveRight();
void RotatePiece();
void DropOneRow();
