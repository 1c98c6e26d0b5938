/*
 * Checks the high-score file byte by byte: which table LoadHighScores puts into the shared Game
 * for a missing, whole, short or long file, and which bytes SaveHighScores then leaves on disk.
 * Tests that need a file of their own build it from records, write it under the game's file name
 * and load it. In these tests a load comes before each save. Two parameterized suites cut or
 * extend the built-in file around its full size of 150 bytes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "high_score_fixture.h"
#include "scores/high_scores.h"

namespace {

using HighScoreFileTest = HighScoreTest;

// Ranks count from 1 in the game's table but from 0 in `expected`, so rank 1 is compared with
// expected[0].
void ExpectTable(const Table& expected) {
  for (std::size_t rank = 1; rank <= kRanks; ++rank) {
    EXPECT_EQ(Game.HighScoreTable[rank].Name.View(), expected[rank - 1].name) << "rank " << rank;
    EXPECT_EQ(Game.HighScoreTable[rank].Score, expected[rank - 1].score) << "rank " << rank;
  }
}

TEST_F(HighScoreFileTest, WithoutAFileTheBuiltInTableLoadsSilentlyAndNothingIsWritten) {
  LoadHighScores();
  ExpectTable(BuiltInTable());
  EXPECT_EQ(headless::ConsoleText(), "");
  EXPECT_FALSE(std::filesystem::exists(kHighScoreFileName));
}

TEST_F(HighScoreFileTest, ADirectoryOfThatNameCountsAsNoFile) {
  std::filesystem::create_directory(kHighScoreFileName);
  LoadHighScores();
  ExpectTable(BuiltInTable());
  EXPECT_EQ(headless::ConsoleText(), "");
}

TEST_F(HighScoreFileTest, TheBuiltInTableIsSavedAsTenRecordsOfFifteenBytes) {
  LoadHighScores();
  SaveHighScores();
  const auto saved = ReadFileBytes(kHighScoreFileName);
  ASSERT_TRUE(saved);
  ASSERT_EQ(saved->size(), 150u);
  // A record is a length byte, ten name bytes and a signed 32-bit score, low byte first. Here 0x0A
  // is the length of "Bo Landsky", and 90 5F 01 00 reads as 0x00015F90, which is 90000. The size
  // check has to come first, because begin() + 15 needs that many bytes.
  const Bytes first_record(saved->begin(), saved->begin() + 15);
  EXPECT_EQ(first_record, (Bytes{0x0A, 0x42, 0x6F, 0x20, 0x4C, 0x61, 0x6E, 0x64, 0x73, 0x6B, 0x79,
                                 0x90, 0x5F, 0x01, 0x00}));
  EXPECT_EQ(*saved, BuiltInFile());
}

TEST_F(HighScoreFileTest, AnUnchangedTableSavesTheSameBytes) {
  LoadHighScores();
  SaveHighScores();
  const auto first = ReadFileBytes(kHighScoreFileName);

  NewRun();
  LoadHighScores();
  SaveHighScores();
  EXPECT_EQ(ReadFileBytes(kHighScoreFileName), first);
}

TEST_F(HighScoreFileTest, ALoadedFileIsSavedByteForByte) {
  // Short names with leftovers behind them, a negative score, the extremes of the score's range
  // and the code page 437 letters.
  const Bytes file = Joined({
      RecordBytes(3, "Ann", 2147483647, 0xEE),
      RecordBytes(0, "", -1, 0x5F),
      RecordBytes(10, "\x84\x86\x94\x8E\x8F\x99 ..x", 0),
      RecordBytes(7, "Pellevan", -2147483648, 0x01),
      RecordBytes(10, "ABCDEFGHIJ", 123456789),
      RecordBytes(1, "Z", 256),
      RecordBytes(10, "abcdefghij", 65535),
      RecordBytes(10, "Quintar...", 16777216),
      RecordBytes(5, "\x01\x1b[2J", 42, 0xFF),
      RecordBytes(10, "          ", -100),
  });
  WriteFileBytes(kHighScoreFileName, file);
  LoadHighScores();
  // The view ends at the stored length, so "Ann" shows three characters although 0xEE bytes follow
  // it in the record. Those hidden bytes are covered by the comparison of the whole file after the
  // save.
  EXPECT_EQ(Game.HighScoreTable[1].Name.View(), "Ann");
  EXPECT_EQ(Game.HighScoreTable[1].Score, 2147483647);
  EXPECT_EQ(Game.HighScoreTable[2].Score, -1);
  EXPECT_EQ(Game.HighScoreTable[4].Score, -2147483648);
  EXPECT_EQ(Game.HighScoreTable[6].Score, 256);
  SaveHighScores();
  EXPECT_EQ(ReadFileBytes(kHighScoreFileName), file);
}

TEST_F(HighScoreFileTest, TheTableKeepsTheOrderOfTheFile) {
  Bytes file;
  for (int rank = 1; rank <= 10; ++rank) {
    // The scores rise from 100 at rank 1 to 1000 at rank 10, so a load that sorted best first
    // would turn the table round and fail here.
    const Bytes record = RecordBytes(10, "Rising....", 100 * rank);
    file.insert(file.end(), record.begin(), record.end());
  }
  WriteFileBytes(kHighScoreFileName, file);
  LoadHighScores();
  for (int rank = 1; rank <= 10; ++rank) EXPECT_EQ(Game.HighScoreTable[rank].Score, 100 * rank);
}

TEST_F(HighScoreFileTest, ALengthByteAboveTenLoadsTheTenNameBytes) {
  Bytes file = BuiltInFile();
  const Bytes long_name = RecordBytes(255, "Overlong..", 95000);
  std::copy(long_name.begin(), long_name.end(), file.begin());
  WriteFileBytes(kHighScoreFileName, file);
  LoadHighScores();
  EXPECT_EQ(Game.HighScoreTable[1].Name.View(), "Overlong..");
  EXPECT_EQ(Game.HighScoreTable[1].Score, 95000);
  // The record behind the overlong one must still start at byte 15; a load that trusted the length
  // of 255 would lose its place.
  EXPECT_EQ(Game.HighScoreTable[2].Name.View(), "Corvid....");
}

class ShortHighScoreFileTest : public HighScoreTest,
                               public ::testing::WithParamInterface<std::size_t> {};

TEST_P(ShortHighScoreFileTest, StopsAtStartUpWithRunTimeError100) {
  const Bytes whole = BuiltInFile();
  WriteFileBytes(kHighScoreFileName, Bytes(whole.begin(), whole.begin() + GetParam()));
  // StopCode gives no value when the routine returns normally, so this also fails if the short
  // file is accepted.
  EXPECT_EQ(StopCode(LoadHighScores), 100);
  EXPECT_EQ(headless::ConsoleText(), "Runtime error 100 at LoadHighScores.\n");
}

std::string SizeName(const ::testing::TestParamInfo<std::size_t>& size) {
  return std::to_string(size.param) + "Bytes";
}

// An empty file is an error, unlike a missing one, which gives the built-in table. 15 bytes are
// one whole record and 149 lack a single byte, so neither is enough.
INSTANTIATE_TEST_SUITE_P(Sizes, ShortHighScoreFileTest, ::testing::Values(0, 1, 14, 15, 149),
                         SizeName);

class LongHighScoreFileTest : public HighScoreTest,
                              public ::testing::WithParamInterface<std::size_t> {};

TEST_P(LongHighScoreFileTest, LoadsTheFirst150BytesAndSavesOnlyThose) {
  Bytes file = BuiltInFile();
  // The sizes are all above 150, so this only appends filler, which must reach neither the table
  // nor the saved file.
  file.resize(GetParam(), 0x7F);
  WriteFileBytes(kHighScoreFileName, file);
  EXPECT_EQ(StopCode(LoadHighScores), std::nullopt);
  ExpectTable(BuiltInTable());
  SaveHighScores();
  EXPECT_EQ(ReadFileBytes(kHighScoreFileName), BuiltInFile());
}

INSTANTIATE_TEST_SUITE_P(Sizes, LongHighScoreFileTest, ::testing::Values(151, 165, 4096), SizeName);

}  // namespace
