// What a game pays and charges, and how much faster each clearing makes it: the rules of the
// score, each one named once.
#pragma once

#include <cstdint>

// Every piece that comes into play pays; the faster the fall (the smaller StepDelay), the more.
constexpr int PiecePay(std::int16_t step_delay) {
  return 110 - step_delay;
}

// Showing the next piece costs twice the level for every piece it shows.
constexpr int PreviewCost(std::int16_t level) {
  return 2 * level;
}

// A drop pays the level for every row it moves the piece, the row it finds the piece resting on
// included.
constexpr int DropPay(std::int16_t level) {
  return level;
}

// The k-th cell a clearing wipes (from 1) pays k times the level, in the game's 16-bit price.
constexpr std::int16_t WipedCellPrice(int k, std::int16_t level) {
  return static_cast<std::int16_t>(k * level);
}

// Each clearing shortens the fall's step to this share of what it was.
inline constexpr double kSpeedUp = 0.985;
