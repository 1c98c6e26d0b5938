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

struct CheckLimits {
  std::size_t most_bytes = 64 * 1024;
  std::size_t most_games = 100;
  std::uint32_t most_pieces = 10'000;
  // More than a whole run of long games draws before its last game; winding the generator on by
  // this many takes milliseconds.
  std::uint64_t most_draws = 1'000'000;
  // A 1,000-piece game at level 1 polls the keyboard about ... times.
  std::uint64_t most_polls = 50'000'000;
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
