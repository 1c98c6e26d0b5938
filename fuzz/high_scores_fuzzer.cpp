// The high-score loader and save on any file: a short one stops with run-time error 100, any
// other loads exactly its first ten records, no name longer than its ten bytes; the summary shows
// only those bytes and the console never receives a control byte; the save, with results of the
// run taken from the bytes behind the table, writes a table that loads back as the one it saved.
#include <cstdint>
#include <string>
#include <vector>

#include "game_state.h"
#include "headless/controls.h"
#include "high_score_input.h"
#include "platform/shared/cp437.h"
#include "scores/high_scores.h"
#include "scores/listings.h"

namespace {

using namespace fuzz;

// Up to three results of the run: four bytes of score each, after the table's 150.
void AddResultsOfTheRun(const std::uint8_t* data, std::size_t size) {
  for (std::size_t at = kFileSize; at + 4 <= size && Game.NewHighScores.size() < 3; at += 4) {
    HighScoreEntry entry;
    entry.Name.Assign("Fuzz......");
    entry.Score = ScoreAt(data + at);
    Game.NewHighScores.push_back(entry);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!LoadAsFile(data, size)) return 0;

  std::string expected_table;
  for (std::size_t rank = 1; rank <= 10; ++rank) {
    const std::uint8_t* record = data + kRecordSize * (rank - 1);
    const Entry expected = DecodeRecord(record);
    const HighScoreEntry& entry = Game.HighScoreTable[rank];
    Check(entry.Name.length <= 10);
    Check(std::string(entry.Name.View()) == expected.name);
    Check(entry.Score == expected.score);
    const std::string line = ListingLine(record);
    for (const char byte : cp437::ToUtf8(line)) {
      const auto code = static_cast<unsigned char>(byte);
      Check(code >= 0x20 && code != 0x7F);
    }
    expected_table += line + "\n";
  }

  Game.GamesPlayed = 1;
  ShowFarewell();
  const std::string console = headless::ConsoleText();
  Check(console.size() >= expected_table.size() + 1);
  Check(console.compare(console.size() - expected_table.size() - 1, expected_table.size(),
                        expected_table) == 0);

  // What is saved loads again the same; without results of the run, that is what loaded.
  const auto loaded = Game.HighScoreTable;
  AddResultsOfTheRun(data, size);
  const bool unchanged = Game.NewHighScores.empty();
  SaveHighScores();
  const auto saved = Game.HighScoreTable;
  Check(memory_files::Get(kHighScoreFileName)->size() == kFileSize);
  Check(Load());
  for (std::size_t rank = 1; rank <= 10; ++rank) {
    Check(Game.HighScoreTable[rank].Name == saved[rank].Name);
    Check(Game.HighScoreTable[rank].Score == saved[rank].Score);
    Check(!unchanged || saved[rank].Name == loaded[rank].Name);
    Check(!unchanged || saved[rank].Score == loaded[rank].Score);
  }
  return 0;
}
