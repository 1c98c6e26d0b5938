#include "scores/high_scores.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "game_state.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "platform/quit.h"
#include "scores/high_score_record.h"
#include "scores/high_score_table.h"

namespace {

using namespace std::string_view_literals;

constexpr std::size_t kFileSize = kHighScoreRanks * kHighScoreRecordSize;
// The run-time error of a file that ends before its last record.
constexpr int kShortRead = 100;

// The table a first run starts from, ranks 1 to 10.
const std::array<HighScoreEntry, kHighScoreRanks> kBuiltInTable{{
    {"Bo Landsky"sv, 90000},
    {"Corvid...."sv, 85000},
    {"Sandy Frey"sv, 80000},
    {"Quintar..."sv, 35000},
    {"Quintar..."sv, 30000},
    {"Quintar..."sv, 25000},
    {"Quintar..."sv, 20000},
    {"Quintar..."sv, 15000},
    {"Quintar..."sv, 10000},
    {"Quintar..."sv, 5000},
}};

// The player's answer at the save prompt; leaving the game while it is asked counts as "N".
std::uint8_t ReadRetryAnswer() {
  try {
    return keyboard::ReadKey();
  } catch (const quit::QuitRequest&) {
    return 'N';
  }
}

void FillBuiltInTable() {
  std::copy(kBuiltInTable.begin(), kBuiltInTable.end(), Game.HighScoreTable.begin() + 1);
}

// The ten records in file order into ranks 1 to 10, each taken byte for byte.
void DecodeTable(std::span<const std::uint8_t, kFileSize> bytes) {
  for (std::int16_t rank = 1; rank <= kHighScoreRanks; ++rank) {
    HighScoreRecord record;
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>((rank - 1) * record.size()),
                record.size(), record.begin());
    Game.HighScoreTable[rank] = DecodeHighScore(record);
  }
}

// The table as it is on disk now, under the save's lock, with every result of this run put in
// again by the rule of name entry: another player's save since this run started keeps its
// entries. A file that the load would not take (none, or too short) gives the built-in table, as
// at start. When nobody else saved, this is the table of this run.
std::vector<std::uint8_t> MergeWithTableOnDisk(std::span<const std::uint8_t> on_disk) {
  if (on_disk.size() < kFileSize) {
    FillBuiltInTable();
  } else {
    DecodeTable(on_disk.first<kFileSize>());
  }
  for (const HighScoreEntry& entry : Game.NewHighScores) {
    const std::int16_t rank = QualifyingRank(Game.HighScoreTable, entry.Score);
    if (rank != 0) InsertAtRank(Game.HighScoreTable, rank, entry);
  }
  std::vector<std::uint8_t> bytes;
  for (std::int16_t rank = 1; rank <= kHighScoreRanks; ++rank) {
    const HighScoreRecord record = EncodeHighScore(Game.HighScoreTable[rank]);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return bytes;
}

// After a save that failed: asks the player whether to try again; "N" gives up (exit code 1).
void AskToTryAgain() {
  console::EndLine();
  console::Write("Could not save highscores!!   Try again (Y/N) >");
  Game.LastKey = ReadRetryAnswer();
  if (Game.LastKey == 'N' || Game.LastKey == 'n') process::Exit(1);
}

}  // namespace

// A file that cannot be opened gives the built-in table without a word; one shorter than the
// table stops the program.
void LoadHighScores() {
  std::array<std::uint8_t, kFileSize> bytes{};
  const files::Reading reading = files::Read(files::kHighScoreFileName, bytes);
  if (!reading.opened) {
    FillBuiltInTable();
    return;
  }
  if (reading.error != 0) process::RunTimeError(process::ErrorNumber(reading.error));
  if (reading.size < bytes.size()) process::RunTimeError(kShortRead);
  DecodeTable(bytes);
}

// The table that is saved is also the one the summary shows. A save that fails at any step asks
// the player whether to try again.
void SaveHighScores() {
  while (files::Save(files::kHighScoreFileName, kFileSize, MergeWithTableOnDisk) != 0)
    AskToTryAgain();
}
