// The fall speed: sets SpeedValue and StepDelay, SpeedValue rounded halves away from zero.
#pragma once

void SetSpeedValue(double speed_value);
