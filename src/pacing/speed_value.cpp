/*
 * Stores the speed as given and as a whole number: 72.5 sets StepDelay to 73.
 */
#include "pacing/speed_value.h"

#include <cmath>

#include "game_state.h"

void SetSpeedValue(double speed_value) {
  Game.SpeedValue = speed_value;
  Game.StepDelay = static_cast<std::int16_t>(std::lround(speed_value));
}
