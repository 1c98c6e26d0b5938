// The calibrated busy waits that pace the whole game, and the fall speed.
#pragma once

#include <cstdint>

void CalibrateSpeed();
void Delay(std::int32_t count);
// Sets SpeedValue and StepDelay, SpeedValue rounded halves away from zero.
void SetSpeedValue(double speed_value);
