// The nine pentomino kinds and their 27 orientation states: one constant table that the
// spawning, the preview and the moves all read.
#pragma once

#include <array>
#include <cstdint>

#include "platform/colours.h"

// A cell of a piece relative to its pivot: dx to the right, dy downward.
struct CellOffset {
  std::int16_t dx = 0;
  std::int16_t dy = 0;
  friend bool operator==(const CellOffset&, const CellOffset&) = default;
};

using PieceCells = std::array<CellOffset, 5>;

struct PieceStateShape {
  std::int16_t kind = 0;           // 0 for the numbers 0 and 10..18, which name no state
  PieceCells cells{};              // top row first, left to right
  std::int16_t successor = 0;      // the state a quarter turn leads to; 0 when never turned
  std::int16_t bottom_offset = 0;  // dy of the lowest cell
};

struct PieceKind {
  std::uint16_t colour = 0;
  // The cells of the kind's first state, in the order a new piece or preview tests them...
  PieceCells probe_order{};
  // ...and in the order it draws them.
  PieceCells drawing_order{};
};

inline constexpr std::int16_t kLastPieceKind = 9;
inline constexpr std::int16_t kLastPieceState = 36;
// The two states of the bar, the only kind with bounds and bottom offsets of its own.
inline constexpr std::int16_t kFlatBar = 1;
inline constexpr std::int16_t kUprightBar = 19;

// Indexed by state number. A kind's first state carries the kind's number; the further states
// are 19..36, kind after kind, in turning order.
inline constexpr std::array<PieceStateShape, kLastPieceState + 1> kPieceStates = [] {
  std::array<PieceStateShape, kLastPieceState + 1> s{};
  s[1] = {1, {{{-2, 0}, {-1, 0}, {0, 0}, {1, 0}, {2, 0}}}, 19, 0};
  s[19] = {1, {{{0, -2}, {0, -1}, {0, 0}, {0, 1}, {0, 2}}}, 1, 2};
  s[2] = {2, {{{0, -1}, {-1, 0}, {0, 0}, {1, 0}, {0, 1}}}, 0, 1};
  s[3] = {3, {{{0, -1}, {1, -1}, {0, 0}, {-1, 1}, {0, 1}}}, 20, 1};
  s[20] = {3, {{{-1, -1}, {-1, 0}, {0, 0}, {1, 0}, {1, 1}}}, 3, 1};
  s[4] = {4, {{{-1, -1}, {0, -1}, {0, 0}, {0, 1}, {1, 1}}}, 21, 1};
  s[21] = {4, {{{1, -1}, {-1, 0}, {0, 0}, {1, 0}, {-1, 1}}}, 4, 1};
  s[5] = {5, {{{0, -1}, {1, -1}, {-1, 0}, {0, 0}, {-1, 1}}}, 22, 1};
  s[22] = {5, {{{-1, -1}, {-1, 0}, {0, 0}, {0, 1}, {1, 1}}}, 23, 1};
  s[23] = {5, {{{1, -1}, {0, 0}, {1, 0}, {-1, 1}, {0, 1}}}, 24, 1};
  s[24] = {5, {{{-1, -1}, {0, -1}, {0, 0}, {1, 0}, {1, 1}}}, 5, 1};
  s[6] = {6, {{{-1, -1}, {0, -1}, {1, -1}, {0, 0}, {0, 1}}}, 25, 1};
  s[25] = {6, {{{-1, -1}, {-1, 0}, {0, 0}, {1, 0}, {-1, 1}}}, 26, 1};
  s[26] = {6, {{{0, -1}, {0, 0}, {-1, 1}, {0, 1}, {1, 1}}}, 27, 1};
  s[27] = {6, {{{1, -1}, {-1, 0}, {0, 0}, {1, 0}, {1, 1}}}, 6, 1};
  // The right angle: its pivot is the empty centre of its 3 x 3 block, inside the corner.
  s[7] = {7, {{{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {-1, 1}}}, 28, 1};
  s[28] = {7, {{{-1, -1}, {-1, 0}, {-1, 1}, {0, 1}, {1, 1}}}, 29, 1};
  s[29] = {7, {{{1, -1}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}}, 30, 1};
  s[30] = {7, {{{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}}}, 7, 1};
  s[8] = {8, {{{0, -1}, {-1, 0}, {0, 0}, {1, 0}, {-1, 1}}}, 31, 1};
  s[31] = {8, {{{0, -1}, {-1, 0}, {0, 0}, {0, 1}, {1, 1}}}, 32, 1};
  s[32] = {8, {{{1, -1}, {-1, 0}, {0, 0}, {1, 0}, {0, 1}}}, 33, 1};
  s[33] = {8, {{{-1, -1}, {0, -1}, {0, 0}, {1, 0}, {0, 1}}}, 8, 1};
  s[9] = {9, {{{0, -1}, {-1, 0}, {0, 0}, {1, 0}, {1, 1}}}, 34, 1};
  s[34] = {9, {{{0, -1}, {1, -1}, {-1, 0}, {0, 0}, {0, 1}}}, 35, 1};
  s[35] = {9, {{{-1, -1}, {-1, 0}, {0, 0}, {1, 0}, {0, 1}}}, 36, 1};
  s[36] = {9, {{{0, -1}, {0, 0}, {1, 0}, {-1, 1}, {0, 1}}}, 9, 1};
  return s;
}();

// Indexed by kind number 1..9.
inline constexpr std::array<PieceKind, kLastPieceKind + 1> kPieceKinds{{
    {},
    {colours::kRed,
     {{{0, 0}, {1, 0}, {2, 0}, {-1, 0}, {-2, 0}}},
     {{{0, 0}, {1, 0}, {2, 0}, {-1, 0}, {-2, 0}}}},
    {colours::kCyan,
     {{{0, 0}, {1, 0}, {0, -1}, {-1, 0}, {0, 1}}},
     {{{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}}}},
    {colours::kGreen,
     {{{0, 0}, {0, 1}, {0, -1}, {1, -1}, {-1, 1}}},
     {{{0, 0}, {0, 1}, {0, -1}, {-1, 1}, {1, -1}}}},
    {colours::kMagenta,
     {{{0, 0}, {0, 1}, {0, -1}, {1, 1}, {-1, -1}}},
     {{{0, 0}, {0, 1}, {0, -1}, {-1, -1}, {1, 1}}}},
    {colours::kBlue,
     {{{0, 0}, {0, -1}, {1, -1}, {-1, 1}, {-1, 0}}},
     {{{0, 0}, {-1, 1}, {0, -1}, {1, -1}, {-1, 0}}}},
    {colours::kBrown,
     {{{0, 0}, {0, -1}, {1, -1}, {-1, -1}, {0, 1}}},
     {{{0, 0}, {0, 1}, {0, -1}, {1, -1}, {-1, -1}}}},
    {colours::kLightGrey,
     {{{-1, 0}, {0, -1}, {1, -1}, {-1, -1}, {-1, 1}}},
     {{{-1, 0}, {-1, 1}, {0, -1}, {1, -1}, {-1, -1}}}},
    {colours::kLightRed,
     {{{0, 0}, {1, 0}, {0, -1}, {-1, 0}, {-1, 1}}},
     {{{0, 0}, {1, 0}, {-1, 0}, {-1, 1}, {0, -1}}}},
    {colours::kLightBlue,
     {{{0, 0}, {1, 0}, {0, -1}, {-1, 0}, {1, 1}}},
     {{{0, 0}, {1, 0}, {-1, 0}, {1, 1}, {0, -1}}}},
}};

// Fills PieceColours for the 27 states from their kinds' colours; 10..18 stay 0.
void InitPieceColours();
