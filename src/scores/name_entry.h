// Asking for the name of a new high score and putting it into the table.
#pragma once

#include <cstdint>

void EnterName(std::int16_t rank);
