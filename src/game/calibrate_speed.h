// Measures the busy loop once at start-up: CalibrationUnits, the unit every pause is a multiple of.
#pragma once

void CalibrateSpeed();
