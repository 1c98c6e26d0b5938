/*
 * Checks the text form of game records in memory, without a file on the disk. One part goes from
 * games to text and back: TwoPollGame and kTwoPollGame are the same game as a value and as text,
 * and a longer list must come through Write and Read unchanged. The other part hands Read texts
 * that it must refuse and compares the line and the wording of the refusal, mostly from the table
 * of RecordFaultTest. ReadGames and ReadFault report the outcome they did not expect as a test
 * failure, so that a caller need only compare what it gets back.
 */
#include "record/record_text.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "case_name.h"

namespace {

using record::GameRecord;
using record::ReadError;

// Must say the same as kTwoPollGame below, field by field: a change to one needs the same change
// in the other.
GameRecord TwoPollGame() {
  GameRecord game;
  game.level = 5;
  game.preview = true;
  game.sound = false;
  game.seed = 3141592;
  game.draws = 17;
  game.first_piece = 7;
  // Each entry is a poll's number and the bytes read at it. The second poll holds two bytes, 0 and
  // 75, which share one keys line.
  game.polls = {{12, {32}}, {40, {0, 75}}};
  game.tally = {1234, 56, 3};
  return game;
}

constexpr std::string_view kTwoPollGame =
    "QUINTAR record 1 level 5 preview on sound off\n"
    "random 3141592 17\n"
    "first 7\n"
    "keys 12 32\n"
    "keys 40 0 75\n"
    "score 1234 pieces 56 rows 3\n";

// A refusal is reported with its description, and the empty list returned then lets the test run
// on to its own comparison.
std::vector<GameRecord> ReadGames(std::string_view text) {
  auto read = record::Read(text);
  if (const auto* error = std::get_if<ReadError>(&read)) {
    ADD_FAILURE() << record::Describe(*error);
    return {};
  }
  return std::get<std::vector<GameRecord>>(read);
}

// The failure added here is what catches a text that reads well: the empty error returned after it
// could by chance equal what the caller expects.
ReadError ReadFault(std::string_view text) {
  auto read = record::Read(text);
  if (const auto* error = std::get_if<ReadError>(&read)) return *error;
  ADD_FAILURE() << "read without fault: " << text;
  return {};
}

TEST(RecordTextTest, AGameIsWrittenAsItsSixKindsOfLine) {
  const std::vector<GameRecord> games = {TwoPollGame()};
  EXPECT_EQ(record::Write(games), kTwoPollGame);
}

TEST(RecordTextTest, WhatIsWrittenReadsBackAsTheSameGames) {
  GameRecord quiet;  // no key read at all, the extremes of every number
  quiet.level = 9;
  quiet.preview = false;
  quiet.seed = 4294967295u;
  quiet.draws = record::kMostDrawsAtASequenceStart;
  // The lowest 32-bit score is written as a subtraction because 2147483648 does not fit in an int,
  // so that -2147483648 would be of a wider type.
  quiet.tally = {-2147483647 - 1, 4294967295u, 0};
  GameRecord every_key = TwoPollGame();
  every_key.polls.clear();
  // The counter is an int because a byte could never pass 255 and the loop would not end. Key 0
  // goes to poll 1 and key 255 to poll 256, which keeps the polls rising from 1.
  for (int key = 0; key <= 255; ++key) {
    every_key.polls.push_back(
        {static_cast<std::uint64_t>(key) + 1, {static_cast<std::uint8_t>(key)}});
  }
  // The loop ended at poll 256, so this gap is exactly the longest one allowed; one poll more
  // would be refused. It also puts several keys on one poll.
  every_key.polls.push_back({256 + record::kMostPollsWithoutAKey, {1, 2, 3}});
  // Further on in the same sequence by as much as the game before can have drawn.
  GameRecord going_on = every_key;
  // The most draws a game can have reached is its draws at the start, plus its last keyed poll,
  // plus the longest wait after that. The sum here is the limit itself, which must still be
  // accepted.
  going_on.draws = every_key.draws + every_key.polls.back().poll + record::kMostPollsWithoutAKey;
  // The order matters: going_on has the seed of every_key and is measured against the game just
  // before it, so it must follow directly. The seed of quiet differs from its neighbours', so
  // every_key starts a sequence of its own.
  const std::vector<GameRecord> games = {TwoPollGame(), quiet, every_key, going_on};
  EXPECT_EQ(ReadGames(record::Write(games)), games);
}

TEST(RecordTextTest, ALastLineWithoutItsLineEndStillReads) {
  std::string text(kTwoPollGame);
  // Drops only the final line end; the score line itself stays whole.
  text.pop_back();
  EXPECT_EQ(ReadGames(text), std::vector<GameRecord>{TwoPollGame()});
}

TEST(RecordTextTest, AnOlderVersionIsNeverRefusedButANewerOneIsWithAClearMessage) {
  const ReadError newer = ReadFault("QUINTAR record 2 level 5 preview on sound off\n");
  EXPECT_EQ(newer.line, 1u);
  EXPECT_EQ(record::Describe(newer),
            "line 1: the record is of format 2, newer than this QUINTAR reads (1): play it with "
            "the version that made it, or a later one");
  // A newer format may change everything after its version.
  EXPECT_EQ(ReadFault("QUINTAR record 7 something else entirely\n").line, 1u);
  const std::string second_game_newer =
      std::string(kTwoPollGame) + "QUINTAR record 3 level 1 preview on sound on\n";
  EXPECT_EQ(ReadFault(second_game_newer).line, 7u);
}

// The version has 27 digits, while the largest 64-bit number has 20. The message must repeat the
// digits as they stand in the text, so they cannot be taken from a converted number.
TEST(RecordTextTest, AVersionPastEveryNumberIsNewerStill) {
  const ReadError newer =
      ReadFault("QUINTAR record 100000000000000000000000000 level 5 preview on sound off\n");
  EXPECT_EQ(newer.line, 1u);
  EXPECT_EQ(newer.reason,
            "the record is of format 100000000000000000000000000, newer than this QUINTAR reads "
            "(1): play it with the version that made it, or a later one");
}

struct Fault {
  const char* name;
  // A std::string and not a C string, because one case holds zero bytes and gives its length of 15
  // outright: without it the text would end at the first zero.
  std::string text;
  // Counted from 1; 0 stands for a fault of the file as a whole, as when it is empty.
  std::size_t line;
  const char* reason;
};

using test_cases::PrintTo;

class RecordFaultTest : public ::testing::TestWithParam<Fault> {};

TEST_P(RecordFaultTest, IsRefusedWithItsLineAndReason) {
  const ReadError error = ReadFault(GetParam().text);
  EXPECT_EQ(error.line, GetParam().line);
  EXPECT_EQ(error.reason, GetParam().reason);
}

const std::string kHead = "QUINTAR record 1 level 5 preview on sound off\nrandom 1 1\nfirst 3\n";

// Each text is good up to its one fault, since an earlier fault would be reported instead. The
// limits on draws follow from the game before: 1 draw, a last key at poll 100 and 50000 polls more
// allow 50101, so 50102 is refused. Another seed brings the limit back to 50000. So does a count
// below that of the game before: 90000 is accepted after 40000 with no keys, but 50001 after 90000
// counts as a new start and is refused.
INSTANTIATE_TEST_SUITE_P(
    Records, RecordFaultTest,
    ::testing::Values(
        Fault{"Empty", "", 0, "the file is empty: it holds no game"},
        Fault{"AHighScoreFile", std::string("\x05HELLO\0\0\0\0\0\x10\x27\0\0", 15), 1,
              "a character that has no place in a record"},
        Fault{"AnotherKindOfFile", "hello\n", 1,
              "expected the format line \"QUINTAR record <version> level <1-9> preview on|off "
              "sound on|off\""},
        Fault{"Version0", "QUINTAR record 0 level 5 preview on sound off\n", 1,
              "the format version must be a number from 1"},
        Fault{"Level0", "QUINTAR record 1 level 0 preview on sound off\n", 1,
              "the level must be 1 to 9"},
        Fault{"Level10", "QUINTAR record 1 level 10 preview on sound off\n", 1,
              "the level must be 1 to 9"},
        Fault{"PreviewYes", "QUINTAR record 1 level 5 preview yes sound off\n", 1,
              "preview and sound are \"on\" or \"off\""},
        Fault{"TwoBlanks", "QUINTAR record 1 level 5  preview on sound off\n", 1,
              "expected the format line \"QUINTAR record <version> level <1-9> preview on|off "
              "sound on|off\""},
        Fault{"ACarriageReturn", "QUINTAR record 1 level 5 preview on sound off\r\n", 1,
              "a character that has no place in a record"},
        Fault{"NoRandomLine", "QUINTAR record 1 level 5 preview on sound off\nfirst 3\n", 2,
              "expected \"random <seed> <draws>\""},
        Fault{"ASeedPast32Bits",
              "QUINTAR record 1 level 5 preview on sound off\nrandom 4294967296 1\n", 2,
              "the seed must be a number from 0 to 4294967295"},
        // A check winds the generator on by the draws: no further than a game can have come.
        Fault{"MoreDrawsThanAGameStarts",
              "QUINTAR record 1 level 5 preview on sound off\nrandom 1 50001\n", 2,
              "the draws must be a number from 0 to 50000"},
        Fault{"ADrawCountPast64Bits",
              "QUINTAR record 1 level 5 preview on sound off\nrandom 1 18446744073709551616\n", 2,
              "the draws must be a number from 0 to 50000"},
        Fault{"ASignedDrawCount", "QUINTAR record 1 level 5 preview on sound off\nrandom 1 +5\n", 2,
              "the draws must be a number from 0 to 50000"},
        Fault{"MoreDrawsThanTheGameBeforeCanHaveMade",
              kHead + "keys 100 32\nscore 1 pieces 1 rows 0\n" +
                  "QUINTAR record 1 level 5 preview on sound off\nrandom 1 50102\n",
              7,
              "the draws must be a number from 0 to 50101: the game before cannot have drawn more"},
        Fault{"AnotherSeedStartsItsOwnSequence",
              kHead + "keys 100 32\nscore 1 pieces 1 rows 0\n" +
                  "QUINTAR record 1 level 5 preview on sound off\nrandom 2 50001\n",
              7, "the draws must be a number from 0 to 50000"},
        Fault{"FewerDrawsThanTheGameBeforeStartsASequence",
              "QUINTAR record 1 level 5 preview on sound off\nrandom 1 40000\nfirst 3\n"
              "score 1 pieces 1 rows 0\n"
              "QUINTAR record 1 level 5 preview on sound off\nrandom 1 90000\nfirst 3\n"
              "score 1 pieces 1 rows 0\n"
              "QUINTAR record 1 level 5 preview on sound off\nrandom 1 50001\n",
              10, "the draws must be a number from 0 to 50000"},
        Fault{"FirstPiece0", "QUINTAR record 1 level 5 preview on sound off\nrandom 1 1\nfirst 0\n",
              3, "expected \"first <piece kind 1-9>\""},
        Fault{"EndsInTheMiddle", kHead + "keys 4 32\n", 4,
              "the record ends in the middle of a game"},
        Fault{"Poll0", kHead + "keys 0 32\n", 4, "the poll must be a number from 1"},
        Fault{"PollsOutOfOrder", kHead + "keys 9 32\nkeys 9 32\n", 5,
              "the polls must come in rising order"},
        Fault{"APollFurtherIntoTheGameThanItGoesWithoutKeys", kHead + "keys 50001 32\n", 4,
              "the poll comes more than 50000 polls after the key before it (or the game's "
              "start): no game goes on so long without a key"},
        Fault{"APollFurtherFromTheKeyBefore", kHead + "keys 7 32\nkeys 50008 32\n", 5,
              "the poll comes more than 50000 polls after the key before it (or the game's "
              "start): no game goes on so long without a key"},
        Fault{"APollPast64Bits", kHead + "keys 18446744073709551616 32\n", 4,
              "the poll must be a number from 1"},
        Fault{"APollWithoutKeys", kHead + "keys 9\n", 4,
              "a keys line names its poll and at least one key"},
        Fault{"Key256", kHead + "keys 9 256\n", 4, "a key is a number from 0 to 255"},
        Fault{"KeyAsALetter", kHead + "keys 9 a\n", 4, "a key is a number from 0 to 255"},
        Fault{"AStrangeLine", kHead + "pause 9\n", 4,
              "expected \"keys <poll> <key>...\" or the score line"},
        Fault{"AShortScoreLine", kHead + "score 5\n", 4,
              "expected \"score <score> pieces <pieces> rows <rows>\""},
        Fault{"AScorePast32Bits", kHead + "score 2147483648 pieces 1 rows 0\n", 4,
              "the score must be a whole number that fits in 32 bits"},
        Fault{"ANegativeZeroScore", kHead + "score -0 pieces 1 rows 0\n", 4,
              "a score of 0 is written without a sign"},
        Fault{"NegativePieces", kHead + "score 5 pieces -1 rows 0\n", 4,
              "pieces and rows must be numbers from 0"},
        Fault{"ABlankLineBetweenGames",
              std::string(kTwoPollGame) + "\n" + std::string(kTwoPollGame), 7,
              "expected the format line \"QUINTAR record <version> level <1-9> preview on|off "
              "sound on|off\""}),
    CaseName{});

}  // namespace
