// The program's standard streams where they are not a capable terminal of the player's: a dumb
// terminal, an output pipe whose reader goes away, a standard input that has ended, streams that
// were closed at the start, and a build whose contact address is not ASCII. The run never stops
// with an error for any of them, and nothing the player could still read is lost.
#include <algorithm>

#include "console_texts.h"
#include "session.h"
#include "utf8_contact.h"

namespace e2e {
namespace {

constexpr const char* kNoKeysLeft =
    "quintar: standard input has ended and no window is open to type in: leaving the game.\n";

bool ShowsNameEntry(const Frame& f) {
  return ShowsText(f, 230, 70, "Your name?", 2);
}

// One game at level 9 left by ESC as its first piece falls, and the run ended as usual: the
// greeting, the summary of that game and the terminal given back.
void PlayOneGameLeftAtOnce(Session& session) {
  session.StartAtLevel('9');
  ASSERT_TRUE(session.WaitForFallingPiece());
  session.Type("\x1b");
  const auto end = session.LeaveAndExit();
  ASSERT_TRUE(end.has_value()) << session.Game().Text();
  EXPECT_EQ(end->code, 0);
  EXPECT_EQ(session.Game().Text(), kGreeting + std::string("\n") + Summary(1, 82, BuiltInTable()));
  EXPECT_TRUE(session.TerminalRestored());
}

TEST(StreamsTest, ADumbTerminalGetsTheSameTextsAndLinesWithoutEscapeSequences) {
  SessionOptions options;
  options.term = "dumb";
  Session session(options);
  PlayOneGameLeftAtOnce(session);
  const std::string& raw = session.Game().RawOutput();
  EXPECT_EQ(raw.find('\x1b'), std::string::npos) << raw;
}

bool PipeHolds(Session& session, const std::string& text) {
  return session.Game().WaitUntil(
      [&] { return session.Game().PipeOutput().find(text) != std::string::npos; }, 20s);
}

// The pipe's reader goes at the level prompt; then a game at level 9 that enters the table with
// `typed` as its name, and "no" to another game. Empty (and the test failed) when the run does
// not get that far or does not end by itself.
std::optional<ProcessEnd> PlayAGameWithTheOutputGone(Session& session, const std::string& typed) {
  auto failed = [](const std::string& what) {
    ADD_FAILURE() << what;
    return std::optional<ProcessEnd>{};
  };
  if (!PipeHolds(session, kLevelPrompt)) return failed("no level prompt in the pipe");
  session.Game().ClosePipe();
  session.Type("9");
  session.WaitForWindow();
  if (!session.WaitForFallingPiece()) return failed("no falling piece");
  session.Type("\x1b");
  if (!session.WaitForFrame(ShowsNameEntry)) return failed("no name entry");
  session.Type(typed);
  if (!session.WaitForPrompt("ANOTHER (Y/N)")) return failed("no after-game prompt");
  session.Press({"n"});
  return session.Game().WaitForExit(20s);
}

// As `quintar | head -n 3`: the reader takes three lines and goes. The game finds out at its next
// write, here at the latest when the level prompt is asked again.
TEST(StreamsTest, AnOutputPipeWhoseReaderWentAwayEndsTheRunAsAQuit) {
  SessionOptions options;
  options.output_to_pipe = true;
  Session session(options);
  ASSERT_TRUE(session.Game().WaitUntil(
      [&] { return std::ranges::count(session.Game().PipeOutput(), '\n') >= 3; }, 20s));
  session.Game().ClosePipe();
  session.Type("0");
  const auto end = session.Game().WaitForExit(20s);
  ASSERT_TRUE(end.has_value()) << "still running";
  EXPECT_TRUE(end->exited);
  EXPECT_EQ(end->code, 0);
  EXPECT_EQ(session.Game().Text(), "") << "nothing is reported on the error stream";
  EXPECT_EQ(session.FileTable(), BuiltInTable()) << "the table is saved as at any quit";
  EXPECT_TRUE(session.TerminalRestored());
}

// The reader goes while the player plays: the summary finds the pipe gone; the new entry is
// saved all the same and the run does not wait for an Enter that nobody can be asked for.
TEST(StreamsTest, AnOutputPipeThatWentAwayDuringPlayStillSavesTheEntry) {
  SessionOptions options = WithFile(Encode(LowTable()));
  options.output_to_pipe = true;
  Session session(options);
  const auto end = PlayAGameWithTheOutputGone(session, "Ann\r");
  ASSERT_TRUE(end.has_value()) << "still running";
  EXPECT_TRUE(end->exited);
  EXPECT_EQ(end->code, 0);
  EXPECT_EQ(session.Game().Text(), "") << "nothing is reported on the error stream";
  EXPECT_EQ(session.FileTable(), WithResult(LowTable(), {"Ann.......", 82}));
  EXPECT_TRUE(session.TerminalRestored());
}

// A report that the console can no longer show goes to the error stream: here a file too short
// to load, under an output pipe whose reader went away before the game started.
TEST(StreamsTest, ARunTimeErrorAfterTheOutputWentAwayIsReportedOnTheErrorStream) {
  SessionOptions options = WithFile(Bytes(149, 0));
  options.output_to_pipe = true;
  options.pipe_reader_gone_at_start = true;
  Session session(options);
  const auto end = session.Game().WaitForExit(20s);
  ASSERT_TRUE(end.has_value()) << "still running";
  EXPECT_TRUE(end->exited);
  EXPECT_EQ(end->code, 100);
  EXPECT_EQ(session.Game().Text(), "Runtime error 100 at LoadHighScores.\n");
}

// No key can ever come to the level prompt: the run ends as a quit and says why.
void ExpectNoKeysLeftAtTheLevelPrompt(const SessionOptions& options) {
  Session session(options);
  const auto end = session.Game().WaitForExit(30s);
  ASSERT_TRUE(end.has_value()) << "still waiting:\n" << session.Game().Text();
  EXPECT_TRUE(end->exited);
  EXPECT_EQ(end->code, 0);
  EXPECT_EQ(session.Game().Text(),
            kGreeting + std::string("\n") + kNoKeysLeft + Summary(0, 0, BuiltInTable()));
  EXPECT_EQ(session.FileTable(), BuiltInTable());
}

// As `quintar </dev/null`.
TEST(StreamsTest, AnEndedInputWithNoWindowEndsTheRunAsAQuitAndSaysWhy) {
  SessionOptions options;
  options.input = "";
  ExpectNoKeysLeftAtTheLevelPrompt(options);
}

// As `quintar <&-`: an input that was never there is one that has ended.
TEST(StreamsTest, AClosedInputIsAnInputThatHasEnded) {
  SessionOptions options;
  options.closed_streams = {0};
  ExpectNoKeysLeftAtTheLevelPrompt(options);
}

// As `quintar 2>&-`: the game plays as with its error stream thrown away.
TEST(StreamsTest, AClosedErrorStreamIsOneThatThrowsAwayWhatItGets) {
  SessionOptions options;
  options.closed_streams = {2};
  Session session(options);
  PlayOneGameLeftAtOnce(session);
  EXPECT_EQ(session.FileTable(), BuiltInTable());
}

// As `quintar >&-`: the game plays as with its output thrown away, and its keys still come from
// the terminal. Nothing can be seen there, so the keys go ahead of their prompts: the level once
// the terminal is in the game's mode, and the closing Enter with the "n" at "ANOTHER (Y/N)".
TEST(StreamsTest, AClosedOutputIsOneThatThrowsAwayWhatItGets) {
  SessionOptions options;
  options.closed_streams = {1};
  Session session(options);
  GameProcess& game = session.Game();
  ASSERT_TRUE(
      game.WaitUntil([&] { return !SameMode(game.TerminalMode(), game.OriginalMode()); }, 20s));
  session.Type("9");
  session.WaitForWindow();
  ASSERT_TRUE(session.WaitForFallingPiece());
  session.Type("\x1b");
  ASSERT_TRUE(session.WaitForPrompt("ANOTHER (Y/N)"));
  session.Type("n\r");
  const auto end = session.Game().WaitForExit(20s);
  ASSERT_TRUE(end.has_value()) << "still running:\n" << session.Game().Text();
  EXPECT_TRUE(end->exited);
  EXPECT_EQ(end->code, 0);
  EXPECT_EQ(session.Game().Text(), "") << "nothing is reported on the error stream";
  EXPECT_EQ(session.FileTable(), BuiltInTable());
  EXPECT_TRUE(session.TerminalRestored());
}

// As `echo 9 | quintar`: the level comes from the pipe and the game from the window; once the
// window has closed, the closing prompt could never be answered.
TEST(StreamsTest, AnEndedInputEndsTheRunOnceTheWindowHasClosed) {
  SessionOptions options;
  options.input = "9";
  Session session(options);
  session.WaitForWindow();
  ASSERT_TRUE(session.WaitForFallingPiece());
  session.Press({"Escape"});
  ASSERT_TRUE(session.WaitForPrompt("ANOTHER (Y/N)"));
  session.Press({"n"});
  const auto end = session.Game().WaitForExit(20s);
  ASSERT_TRUE(end.has_value()) << "still waiting:\n" << session.Game().Text();
  EXPECT_TRUE(end->exited);
  EXPECT_EQ(end->code, 0);
  EXPECT_EQ(session.Game().Text(),
            kGreeting + std::string("\n") + Summary(1, 82, BuiltInTable()) + kNoKeysLeft);
}

TEST(StreamsTest, AContactAddressBeyondAsciiIsPrintedAsItIs) {
  SessionOptions options;
  options.binary = QUINTAR_UTF8_CONTACT_BINARY;
  Session session(options);
  ASSERT_TRUE(session.Game().WaitForText(kLevelPrompt, 20s)) << session.Game().Text();
  session.Type("\x03");
  const auto end = session.Game().WaitForExit(20s);
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->code, 0);
  EXPECT_EQ(session.Game().Text(),
            kGreeting + std::string("\n") + Summary(0, 0, BuiltInTable(), QUINTAR_UTF8_CONTACT));
}

}  // namespace
}  // namespace e2e
