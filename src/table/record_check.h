// A submitted record checked: read here, within the table's limits, then every game played again
// by the record checker (quintar-table-check, the code of `quintar --verify`) in a child process
// that is killed when it runs past its time.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace table {

// The record's reader bounds the draws and the polls a record may ask for; the table bounds the
// rest of what a check may cost.
struct CheckLimits {
  std::size_t most_bytes = 64 * 1024;
  std::size_t most_games = 100;
  std::uint32_t most_pieces = 10'000;
  std::chrono::milliseconds time{5000};
};

// A game that played as its record says.
struct CheckedGame {
  int level = 0;
  std::uint32_t seed = 0;
  // Played from the seed's first draw: it may rank, with a token for its seed.
  bool table_seeded = false;
  std::int32_t score = 0;
  std::uint32_t pieces = 0;
  std::uint32_t rows = 0;
};

// Why a record is refused: the game (from 1; 0 for the whole file) and its line (from 1).
struct CheckFault {
  int game = 0;
  std::size_t line = 0;
  std::string reason;
  // The record was fine but could not be checked (no checker, or it failed on its own): the
  // table's fault, not the player's.
  bool ours = false;
};

using CheckResult = std::variant<std::vector<CheckedGame>, CheckFault>;

class RecordChecker {
 public:
  RecordChecker(std::string checker_path, CheckLimits limits);
  const CheckLimits& Limits() const { return limits_; }
  CheckResult Check(const std::string& text) const;

 private:
  std::string checker_path_;
  CheckLimits limits_;
};

}  // namespace table
