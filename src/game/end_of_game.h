// The closing pauses and jingle, the high-score check and the listing of a new entry.
#pragma once

void EndOfGame();
