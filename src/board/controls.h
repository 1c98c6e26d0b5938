// The player's control of the falling piece.
#pragma once

void HandleKeys();
