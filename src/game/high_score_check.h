// Finds the rank that the score earns and lets the player enter a name for it.
#pragma once

void CheckHighScore();
