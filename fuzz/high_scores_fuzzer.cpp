// The high-score loader on any file: a short one stops with run-time error 100, any other loads
// exactly its first ten records, no name longer than its ten bytes; both listings show only
// those bytes and the console never receives a control byte; the save writes back what loaded.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game_state.h"
#include "platform/files.h"
#include "platform/headless/headless.h"
#include "platform/process.h"
#include "platform/screen.h"
#include "platform/shared/cp437.h"
#include "scores/high_scores.h"
#include "scores/listings.h"

namespace {

constexpr std::size_t kRecord = 15;
constexpr std::size_t kFile = 150;

void Check(bool condition) {
  if (!condition) std::abort();
}

void WriteFile(const std::uint8_t* data, std::size_t size) {
  std::ofstream out("QUINTAR.HIS", std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

std::string Name(const std::uint8_t* record) {
  const std::size_t length = record[0] < 10 ? record[0] : 10;
  return std::string(reinterpret_cast<const char*>(record + 1), length);
}

std::int32_t Score(const std::uint8_t* record) {
  return static_cast<std::int32_t>(std::uint32_t{record[11]} | std::uint32_t{record[12]} << 8 |
                                   std::uint32_t{record[13]} << 16 |
                                   std::uint32_t{record[14]} << 24);
}

// A fresh record for the next run; the game leaves its high-score file open, as it may.
void NewRun() {
  files::Close(Game.HighScoreFile);
  Game = GameState{};
}

bool Load() {
  try {
    LoadHighScores();
    return true;
  } catch (const process::ExitRequest& exit) {
    Check(exit.code == 100);
    return false;
  }
}

// Nothing of a listing line lies right of its text.
void CheckGraphicsListing(const std::vector<std::string>& lines) {
  for (std::size_t rank = 1; rank <= 10; ++rank) {
    const int top = 100 + 25 * static_cast<int>(rank);
    const int end = 160 + 16 * static_cast<int>(lines[rank - 1].size());
    for (int y = top; y < top + 16; ++y) {
      for (int x = end; x < screen::kWidth; ++x) Check(screen::Pixel(x, y) == 0);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool in_scratch = [] {
    const std::filesystem::path directory =
        std::filesystem::temp_directory_path() / ("quintar-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory);
    std::filesystem::current_path(directory);
    return true;
  }();
  Check(in_scratch);
  headless::Reset();
  NewRun();
  WriteFile(data, size);
  if (!Load()) {
    Check(size < kFile);
    return 0;
  }
  Check(size >= kFile);

  std::vector<std::string> lines;
  std::string expected_table;
  for (std::size_t rank = 1; rank <= 10; ++rank) {
    const std::uint8_t* record = data + kRecord * (rank - 1);
    const HighScoreEntry& entry = Game.HighScoreTable[rank];
    Check(entry.Name.length <= 10);
    Check(std::string(entry.Name.View()) == Name(record));
    Check(entry.Score == Score(record));
    lines.push_back(Name(record) + "  " + std::to_string(Score(record)));
    expected_table += lines.back() + "\n";
  }

  Game.GamesPlayed = 1;
  ShowFarewell();
  const std::string console = headless::ConsoleText();
  Check(console.size() >= expected_table.size() + 1);
  Check(console.compare(console.size() - expected_table.size() - 1, expected_table.size(),
                        expected_table) == 0);
  for (const std::string& line : lines) {
    for (const char byte : cp437::ToUtf8(line)) {
      const auto code = static_cast<unsigned char>(byte);
      Check(code >= 0x20 && code != 0x7F);
    }
  }

  Game.HighScoreRank = static_cast<std::int16_t>(size % 11);
  screen::SetTextScale(2);
  ShowHighScores();
  CheckGraphicsListing(lines);

  // What loaded saves back and loads again the same.
  const auto loaded = Game.HighScoreTable;
  SaveHighScores();
  NewRun();
  Check(Load());
  for (std::size_t rank = 1; rank <= 10; ++rank) {
    Check(Game.HighScoreTable[rank].Name == loaded[rank].Name);
    Check(Game.HighScoreTable[rank].Score == loaded[rank].Score);
  }
  Check(std::filesystem::file_size("QUINTAR.HIS") == kFile);
  return 0;
}
