// Asking for the name of a new high score and putting it into the table.
#pragma once

#include <cstdint>

#include "game_state.h"

void EnterName(std::int16_t rank);

// A result of this run enters `HighScoreTable` at `rank`, the entries below it moving down one
// place (the tenth leaves), and is kept for the save, which puts it into the table on disk as it
// stands then. Every new entry of the run goes through here.
void InsertHighScore(std::int16_t rank, const HighScoreEntry& entry);
