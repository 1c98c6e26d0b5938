// The empty well, the fall speed of the chosen level, a zero score and the opening pause.
#pragma once

void SetUpGame();
