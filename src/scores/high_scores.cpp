#include "scores/high_scores.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "game_state.h"
#include "platform/console.h"
#include "platform/file_store.h"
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

void FillBuiltInTable(HighScoreRanks& table) {
  std::copy(kBuiltInTable.begin(), kBuiltInTable.end(), table.begin() + 1);
}

// The ten records in file order into ranks 1 to 10, each taken byte for byte.
void DecodeTable(std::span<const std::uint8_t, kFileSize> bytes, HighScoreRanks& table) {
  for (std::int16_t rank = 1; rank <= kHighScoreRanks; ++rank) {
    HighScoreRecord record;
    std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>((rank - 1) * record.size()),
                record.size(), record.begin());
    table[rank] = DecodeHighScore(record);
  }
}

std::vector<std::uint8_t> EncodeTable(const HighScoreRanks& table) {
  std::vector<std::uint8_t> bytes;
  for (std::int16_t rank = 1; rank <= kHighScoreRanks; ++rank) {
    const HighScoreRecord record = EncodeHighScore(table[rank]);
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  return bytes;
}

// The table as it is on disk now, under the save's lock, with every result of this run not yet
// saved put in again by the rule of name entry: another player's save since this run started
// keeps its entries. A file that the load would not take (none, or too short) gives the built-in
// table, as at start. When nobody else saved, this is the table of this run.
HighScoreRanks TableOnDiskWithNewEntries(std::span<const std::uint8_t> on_disk) {
  HighScoreRanks table{};
  if (on_disk.size() < kFileSize) {
    FillBuiltInTable(table);
  } else {
    DecodeTable(on_disk.first<kFileSize>(), table);
  }
  for (const HighScoreEntry& entry : Game.NewHighScores) {
    const std::int16_t rank = QualifyingRank(table, entry.Score);
    if (rank != 0) InsertAtRank(table, rank, entry);
  }
  return table;
}

// The run's own table becomes the merged one, which the summary shows.
std::vector<std::uint8_t> MergeIntoRunsTable(std::span<const std::uint8_t> on_disk) {
  Game.HighScoreTable = TableOnDiskWithNewEntries(on_disk);
  return EncodeTable(Game.HighScoreTable);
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
    FillBuiltInTable(Game.HighScoreTable);
    return;
  }
  if (reading.error != 0) process::RunTimeError(process::ErrorNumber(reading.error));
  if (reading.size < bytes.size()) process::RunTimeError(kShortRead);
  DecodeTable(bytes, Game.HighScoreTable);
}

// The table that is saved is also the one the summary shows. A save that fails at any step asks
// the player whether to try again.
void SaveHighScores() {
  while (files::Save(files::kHighScoreFileName, kFileSize, MergeIntoRunsTable) != 0) {
    AskToTryAgain();
  }
  Game.NewHighScores.clear();
}

void KeepNewHighScores() {
  if (Game.NewHighScores.empty() || !file_store::SavesAsItGoes()) return;
  const int result =
      files::Save(files::kHighScoreFileName, kFileSize, [](std::span<const std::uint8_t> on_disk) {
        return EncodeTable(TableOnDiskWithNewEntries(on_disk));
      });
  if (result == 0) Game.NewHighScores.clear();
}
