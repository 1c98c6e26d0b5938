// The end of a game: the closing pauses and jingle, then CountGame and the listing of a new entry.
#pragma once

void EndOfGame();
// The game counted as played, after the high-score check has entered its score if it earns a
// rank.
void CountGame();
