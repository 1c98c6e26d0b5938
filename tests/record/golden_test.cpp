// The golden games: recorded runs in tests/record/golden, each game replayed as `quintar --replay`
// plays it, on the test backend. The console's transcript, a hash of the screen at the end and
// the tones sounded are set against the .expected file beside each record, so that a change of
// behaviour anywhere in the game shows here at once. A change that is meant is taken with
// `make golden`, which writes the files anew: the diff shows what moved.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iterator>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "../game/game_test_support.h"
#include "case_name.h"
#include "fixture.h"
#include "record/commands.h"
#include "record/record_file.h"
#include "scratch_directory.h"
#include "screen_snapshot.h"

namespace {

const std::filesystem::path kGoldenFolder = QUINTAR_GOLDEN_DIR;

struct Golden {
  const char* name;
  int lowest_level;
  int highest_level;
  std::size_t games = 1;
  // The most rows one landing must clear.
  std::uint32_t rows_at_once = 0;
  // The game must end by a piece that finds no room: no ESC anywhere in the record.
  bool blocked = false;
};

using test_cases::PrintTo;

template <typename Bytes>
std::string Fnv1a(const Bytes& bytes) {
  std::uint64_t hash = 0xcbf29ce484222325u;
  for (const auto byte : bytes) {
    hash = (hash ^ static_cast<std::uint8_t>(byte)) * 0x100000001b3u;
  }
  std::ostringstream text;
  text << std::hex << std::setw(16) << std::setfill('0') << hash;
  return text.str();
}

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

std::vector<record::GameRecord> GamesOf(const std::filesystem::path& path) {
  auto read = record::ReadRecordFile(path.string());
  if (const auto* error = std::get_if<std::string>(&read)) {
    ADD_FAILURE() << *error;
    return {};
  }
  return std::get<std::vector<record::GameRecord>>(read);
}

class GoldenGameTest : public FreshGame, public ::testing::WithParamInterface<Golden> {
 protected:
  // Game `number` replayed: what the run showed, with the rows that one landing cleared at most.
  std::string Replay(const std::string& file, std::size_t number, std::uint32_t& rows_at_once) {
    headless::Reset();
    NewRun();
    std::uint32_t rows_seen = 0;
    const KeyboardHook watch([&] {
      rows_at_once = std::max(rows_at_once, Game.RowsCleared - rows_seen);
      rows_seen = Game.RowsCleared;
    });
    const int exit_code = record::RunReplay(file, number);
    std::vector<std::uint8_t> tones;
    for (const headless::ToneEvent& tone : headless::ToneEvents()) {
      for (const std::uint64_t value :
           {static_cast<std::uint64_t>(tone.hertz), tone.at_iteration}) {
        for (int shift = 0; shift < 64; shift += 8)
          tones.push_back(static_cast<std::uint8_t>(value >> shift));
      }
    }
    std::ostringstream text;
    text << "game " << number << " (exit code " << exit_code << ")\n"
         << headless::ConsoleText() << "screen " << Fnv1a(Snapshot()) << "\n"
         << "tones " << headless::ToneEvents().size() << " " << Fnv1a(tones) << "\n";
    return text.str();
  }

  ScratchDirectory directory_;
};

TEST_P(GoldenGameTest, ReplaysAsItsFileSays) {
  const Golden& golden = GetParam();
  const std::string file = std::string(golden.name) + ".rec";
  std::filesystem::copy_file(kGoldenFolder / file, file);
  const std::vector<record::GameRecord> games = GamesOf(file);
  ASSERT_EQ(games.size(), golden.games);

  std::string replayed;
  std::uint32_t rows_at_once = 0;
  for (std::size_t number = 1; number <= games.size(); ++number) {
    const record::GameRecord& game = games[number - 1];
    EXPECT_GE(game.level, golden.lowest_level);
    EXPECT_LE(game.level, golden.highest_level);
    for (const record::KeyPoll& poll : game.polls) {
      for (const std::uint8_t key : poll.keys) EXPECT_FALSE(golden.blocked && key == 27);
    }
    replayed += Replay(file, number, rows_at_once);
  }
  EXPECT_GE(rows_at_once, golden.rows_at_once);
  EXPECT_FALSE(std::filesystem::exists("QUINTAR.HIS")) << "a replay keeps no score";

  const std::filesystem::path expected = kGoldenFolder / (std::string(golden.name) + ".expected");
  if (std::getenv("QUINTAR_UPDATE_GOLDEN") != nullptr) {
    std::ofstream(expected, std::ios::binary) << replayed;
    GTEST_SKIP() << "written anew: " << expected;
  }
  EXPECT_EQ(replayed, ReadText(expected));
}

INSTANTIATE_TEST_SUITE_P(
    Games, GoldenGameTest,
    ::testing::Values(Golden{"slow_level_2", 1, 3}, Golden{"middle_level_5", 4, 6},
                      Golden{"fast_level_9", 7, 9}, Golden{"four_rows_at_once", 1, 9, 1, 4},
                      Golden{"blocked_spawn", 1, 9, 1, 0, true}, Golden{"two_games", 6, 7, 2}),
    CaseName{});

}  // namespace
