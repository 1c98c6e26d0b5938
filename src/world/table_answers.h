// What the player is told of a world table's answer to the games sent to it.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "world/table_connection.h"

namespace world {

// The lines for `reply`, one per game the table took or refused. `games` numbers the games of
// the body as the player knows them (the run's games, or the record file's).
std::vector<std::string> DescribeAnswer(const Reply& reply, const std::vector<std::size_t>& games);

// True when the table's answer took every game sent.
bool Taken(const Reply& reply);

}  // namespace world
