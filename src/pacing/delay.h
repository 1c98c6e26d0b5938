// The calibrated pause that paces the whole game.
#pragma once

#include <cstdint>

void Delay(std::int32_t count);
