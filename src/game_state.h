// The game's shared record: every routine of the game reads and writes it directly.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "short_string.h"

struct HighScoreEntry {
  ShortString<10> Name;
  std::int32_t Score = 0;
};

// The high-score table holds this many results, best first.
inline constexpr std::int16_t kHighScoreRanks = 10;
// Ranks 1 to kHighScoreRanks; index 0 unused.
using HighScoreRanks = std::array<HighScoreEntry, kHighScoreRanks + 1>;

struct GameState {
  std::int16_t PieceState = 0;   // 1..9 and 19..36
  std::int16_t PieceColumn = 0;  // the pivot
  std::int16_t PieceRow = 0;
  std::int16_t PieceBottom = 0;  // lowest occupied row of the falling piece
  std::int16_t NextKind = 0;     // 1..9
  std::int16_t Level = 0;        // 1..9
  std::int32_t Score = 0;
  bool Landed = false;
  bool GameOver = false;
  bool Qualified = false;
  bool ShowNext = false;
  bool SoundOn = false;
  std::uint8_t LastKey = 0;
  double SpeedValue = 0;
  std::int16_t StepDelay = 0;
  std::int32_t CalibrationUnits = 0;
  std::uint16_t GamesPlayed = 0;
  ShortString<255> ScoreText;
  std::array<std::uint16_t, 37> PieceColours{};  // indexed by state 1..36; 10..18 stay 0
  HighScoreRanks HighScoreTable{};
  std::vector<HighScoreEntry> NewHighScores;  // this run's entries not yet saved, in their order
  // The table on disk when those were first merged into it, to tell which a failed save left in.
  std::optional<HighScoreRanks> TableBeforeNewHighScores;
  std::int16_t HighScoreRank = 0;
  // The game's tally beside its score, for the check at the end of a record: the pieces that came
  // into the well (the blocked one too) and the full rows wiped.
  std::uint32_t PiecesPlaced = 0;
  std::uint32_t RowsCleared = 0;
};

// The one instance.
extern GameState Game;
