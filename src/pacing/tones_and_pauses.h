// Every tone of the game and every pause, the pauses in units of the calibrated pause
// (Game.CalibrationUnits).
#pragma once

#include <cstdint>

// A piece falls one row every StepDelay + 1 steps of this many units.
inline constexpr std::int32_t kFallStepUnits = 3;

// A piece comes to rest: a low thump.
inline constexpr int kLandingHertz = 200;
inline constexpr std::int32_t kLandingUnits = 3;

// A full row is swept: a high tone, and a moment of silence after it.
inline constexpr int kRowClearedHertz = 1194;
inline constexpr std::int32_t kRowClearedUnits = 3;
inline constexpr std::int32_t kAfterRowClearedUnits = 1;

// The game is over: a moment of silence, then a high and a low tone.
inline constexpr std::int32_t kBeforeJingleUnits = 12;
inline constexpr int kJingleHighHertz = 456;
inline constexpr int kJingleLowHertz = 228;
inline constexpr std::int32_t kJingleToneUnits = 50;

// A new game's well stands empty for a moment before the first piece.
inline constexpr std::int32_t kBeforeFirstPieceUnits = 90;
