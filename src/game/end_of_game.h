// The end of a game: the closing pauses and jingle, then CountGame and the listing of a new entry.
#pragma once

void EndOfGame();
// The close of every game, played and replayed: a moment of silence, then the two-tone jingle.
void ClosingJingle();
// The game counted as played, after the high-score check has entered its score if it earns a
// rank.
void CountGame();
