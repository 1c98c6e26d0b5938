// The record options of the shipped program: a game played with --record is in its file as soon
// as the game is over, --verify checks it without a window, and --replay plays it again in the
// window, saying which game it is and how it ended and keeping no score; ESC ends a replay.
#include <fstream>
#include <iterator>
#include <sstream>

#include "case_name.h"
#include "session.h"

namespace e2e {
namespace {

constexpr const char* kRecord = "run.rec";

std::string ReadText(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), {}};
}

// "score S pieces P rows R" of the record's check line as the game tells it: "score S, P
// pieces, R rows".
std::string TallyOf(const std::string& record) {
  const std::size_t line = record.rfind("\nscore ");
  std::istringstream words(record.substr(line + 1));
  std::string score_word, score, pieces_word, pieces, rows_word, rows;
  words >> score_word >> score >> pieces_word >> pieces >> rows_word >> rows;
  return "score " + score + ", " + pieces + " pieces, " + rows + " rows";
}

SessionOptions WithArguments(std::vector<std::string> arguments) {
  SessionOptions options;
  options.arguments = std::move(arguments);
  return options;
}

TEST(RecordTest, ARecordedGameVerifiesAndReplaysInTheWindowWithoutKeepingAScore) {
  Session session(WithArguments({"--record", kRecord}));
  const std::filesystem::path record_path = session.Directory() / kRecord;
  session.StartAtLevel('9');
  ASSERT_TRUE(session.WaitForFallingPiece());
  session.Type("7");
  session.Type("8");
  session.Type("\x1b");
  // On file once the game is over, before the run ends.
  ASSERT_TRUE(session.Game().WaitUntil(
      [&] { return ReadText(record_path).find("\nscore ") != std::string::npos; }, 20s));
  const auto end = session.LeaveAndExit();
  ASSERT_TRUE(end.has_value()) << session.Game().Text();
  EXPECT_EQ(end->code, 0);
  const std::string record = ReadText(record_path);
  EXPECT_TRUE(record.starts_with("QUINTAR record 1 level 9 preview on sound on\n")) << record;
  EXPECT_NE(record.find(" 27\n"), std::string::npos) << "the ESC that ended it\n" << record;
  const std::string tally = TallyOf(record);
  const std::string table = ReadText(session.HighScorePath());

  LaunchOptions verify;
  verify.arguments = {"--verify", kRecord};
  verify.working_directory = session.Directory().string();
  GameProcess checker(verify);
  const auto checked = checker.WaitForExit(20s);
  ASSERT_TRUE(checked.has_value()) << checker.Text();
  EXPECT_EQ(checked->code, 0);
  EXPECT_EQ(checker.Text(), "game 1: " + tally + ": matches\n");

  session.Launch(WithArguments({"--replay", kRecord}));
  session.WaitForWindow();
  EXPECT_TRUE(session.Game().WaitForText(
      "Game 1 of run.rec: level 9, preview on, sound on. ESC ends the replay.", 20s))
      << session.Game().Text();
  EXPECT_TRUE(session.Game().WaitForText("Replay over: " + tally + ", as recorded.", 60s))
      << session.Game().Text();
  const auto replayed = session.Game().WaitForExit(20s);
  ASSERT_TRUE(replayed.has_value());
  EXPECT_EQ(replayed->code, 0);
  EXPECT_EQ(ReadText(session.HighScorePath()), table) << "a replay keeps no score";
  EXPECT_TRUE(session.TerminalRestored());

  session.Launch(WithArguments({"--replay", kRecord, "1"}));
  session.WaitForWindow();
  session.Type("\x1b");
  EXPECT_TRUE(session.Game().WaitForText("Replay ended at poll ", 20s)) << session.Game().Text();
  const auto stopped = session.Game().WaitForExit(20s);
  ASSERT_TRUE(stopped.has_value());
  EXPECT_EQ(stopped->code, 0);
  EXPECT_EQ(ReadText(session.HighScorePath()), table);
}

TEST(RecordTest, AReplayOfAGameTheFileDoesNotHoldIsRefused) {
  TempDirectory directory;
  std::ofstream(directory.Path() / kRecord) << "QUINTAR record 1 level 2 preview on sound on\n"
                                               "random 7 1\nfirst 3\nscore 88 pieces 1 rows 0\n";
  LaunchOptions replay;
  replay.arguments = {"--replay", kRecord, "2"};
  replay.working_directory = directory.Path().string();
  GameProcess game(replay);
  const auto end = game.WaitForExit(20s);
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->code, 2);
  EXPECT_EQ(game.Text(), "quintar: run.rec holds 1 game, not a game 2\n");
}

// A file the run cannot have is refused before anything starts, with the system's reason.
struct Refusal {
  const char* name;
  std::vector<std::string> arguments;
  const char* message;
};
using test_cases::PrintTo;

class RecordRefusalTest : public testing::TestWithParam<Refusal> {};

TEST_P(RecordRefusalTest, SaysWhyTheFileCannotBeHad) {
  TempDirectory directory;
  LaunchOptions options;
  options.arguments = GetParam().arguments;
  options.working_directory = directory.Path().string();
  GameProcess game(options);
  const auto end = game.WaitForExit(20s);
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->code, 2);
  EXPECT_EQ(game.Text(), GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Files, RecordRefusalTest,
    testing::Values(
        Refusal{"RecordInAMissingFolder",
                {"--record", "gone/run.rec"},
                "quintar: the record gone/run.rec cannot be written: No such file or directory\n"},
        Refusal{"ReplayOfAMissingRecord",
                {"--replay", kRecord},
                "quintar: run.rec: the file cannot be read: No such file or directory\n"},
        Refusal{"VerifyOfAMissingRecord",
                {"--verify", kRecord},
                "quintar: run.rec: the file cannot be read: No such file or directory\n"}),
    CaseName{});

}  // namespace
}  // namespace e2e
