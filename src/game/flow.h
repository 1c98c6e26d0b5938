// The phases of a run, in the order RunQuintar goes through them.
#pragma once

// The console start-up, from the random seed to the open graphics screen.
void StartUp();
// The empty well, the fall speed of the chosen level, a zero score and the opening pause.
void SetUpGame();
// Piece after piece until the game is over.
void PlayPieces();
// The closing pauses and jingle, the high-score check and the listing of a new entry.
void EndOfGame();
// Finds the rank that the score earns and lets the player enter a name for it.
void CheckHighScore();
// Back to the console, the table saved, the summary and the closing lines.
void ShutDown();
