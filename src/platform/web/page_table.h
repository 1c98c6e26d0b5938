// What the page offers for a world table beside it (page/world_table.js, page_table.js): the
// seed of each game, when a table deals one, and the games that entered a name, for the page to
// offer sending once the run is over. A page with no table beside it deals no seed.
#pragma once

#include <cstdint>

extern "C" {

// 1 with the table's seed in `seed`, or 0 when no table dealt one (there is none, or it was not
// reached). Asynchronous: the game waits for the table's answer.
int quintar_page_table_seed(std::uint32_t* seed);
// Game `game` (from 1) of the run's record entered the name `name` (UTF-8).
void quintar_page_table_named(int game, const char* name);
}
