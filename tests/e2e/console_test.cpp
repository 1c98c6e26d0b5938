// The program in its terminal: the greeting and the level prompt, whole games to the summary and
// the closing lines, the high-score file written, and the ways a bad file ends the run. The
// terminal is left in its own mode after every run.
#include <sys/stat.h>

#include <algorithm>

#include "console_texts.h"
#include "session.h"

namespace e2e {
namespace {

// The first piece of a game is on the screen; ESC typed in the terminal ends the game.
void EndGameWithEsc(Session& session) {
  // A failed assertion in here leaves just this helper, and the calling test goes on. The wait
  // matters for the score too: callers expect what the first piece alone has paid.
  ASSERT_TRUE(session.WaitForFallingPiece());
  session.Type("\x1b");
}

TEST(ConsoleTest, GreetingAndLevelPromptAreTheWholeConsoleBeforePlay) {
  SessionOptions options;
  options.audio = Audio::kMachineDefault;
  Session session(options);
  ASSERT_TRUE(session.Game().WaitForText(kLevelPrompt, 20s)) << session.Game().Text();
  // A moment more: nothing may follow the prompt until a key is typed.
  session.Game().WaitUntil([] { return false; }, 300ms);
  // The whole text is compared, not searched, so any extra output before the first key fails.
  EXPECT_EQ(session.Game().Text(), kGreeting);
  EXPECT_FALSE(SameMode(session.Game().TerminalMode(), session.Game().OriginalMode()))
      << "the terminal should be in raw mode during the run";
  // Rejected keys at the level prompt: ESC has its message, the others just ask again.
  session.Type("\x1b");
  ASSERT_TRUE(session.Game().WaitForText(std::string(kLevelPrompt) + "Don't use ESC yet.\n", 5s))
      << session.Game().Text();
  session.Type("0");
  // A condition that is never true makes this a plain wait of 300 ms, time for the answer to the
  // key to arrive.
  session.Game().WaitUntil([] { return false; }, 300ms);
  const std::string text = session.Game().Text();
  // The greeting ends with the level prompt, so what is left is the answer to the two keys. ESC
  // gives its message, three empty lines and the prompt line again; the 0 gives three line breaks
  // and the prompt line, with no message and no echo of the key.
  EXPECT_EQ(
      text.substr(std::string(kGreeting).size()),
      "Don't use ESC yet.\n\n\n\n" + std::string(kLevelPromptLine) + "\n\n\n" + kLevelPromptLine);
}

TEST(ConsoleTest, GameEndedWithEscShowsTheSummaryAndSavesTheBuiltInTable) {
  Session session;
  session.StartAtLevel('9');
  EndGameWithEsc(session);
  const auto end = session.LeaveAndExit();
  ASSERT_TRUE(end.has_value()) << session.Game().Text();
  EXPECT_TRUE(end->exited);
  EXPECT_EQ(end->code, 0);
  const std::string text = session.Game().Text();
  // The typed 9 is not echoed: the line break follows the prompt directly.
  const std::string prompt_line = std::string(kLevelPrompt) + "\n";
  ASSERT_NE(text.find(prompt_line), std::string::npos) << text;
  // Level 9: the first piece pays 110 - 10 and its preview costs 2 x 9.
  EXPECT_EQ(text.substr(text.find(prompt_line) + prompt_line.size()),
            Summary(1, 82, BuiltInTable()));
  EXPECT_TRUE(session.TerminalRestored());
  const auto bytes = ReadFileBytes(session.HighScorePath());
  ASSERT_TRUE(bytes.has_value());
  // The session was given no file to start with, and 82 points did not enter the built-in table,
  // yet the table is written on leaving.
  EXPECT_EQ(*bytes, Encode(BuiltInTable()));
}

TEST(ConsoleTest, HighScoreEntryIsListedSummarisedAndSaved) {
  Session session(WithFile(Encode(LowTable())));
  session.StartAtLevel('9');
  EndGameWithEsc(session);
  ASSERT_TRUE(
      session.WaitForFrame([](const Frame& f) { return ShowsText(f, 230, 70, "Your name?", 2); }));
  session.Type("Ann\r");
  // The three letters are filled up with dots to the ten characters of a name.
  const Table expected = WithResult(LowTable(), {"Ann.......", 82});
  ASSERT_TRUE(session.WaitForPrompt("ANOTHER (Y/N)"));
  const auto listing = session.Capture();
  ASSERT_TRUE(listing.has_value());
  for (std::size_t rank = 1; rank <= 10; ++rank) {
    // The lines are 25 pixels apart, from 125 for rank 1 to 350 for rank 10. The first rank is
    // expected with 2 as the last argument, the others with 7.
    const Entry& entry = expected[rank - 1];
    EXPECT_TRUE(ShowsText(*listing, 160, 100 + 25 * static_cast<int>(rank),
                          entry.name + "  " + std::to_string(entry.score), rank == 1 ? 2 : 7))
        << "listing line " << rank;
  }
  const auto end = session.LeaveAndExit();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->code, 0);
  EXPECT_NE(session.Game().Text().find(Summary(1, 82, expected)), std::string::npos)
      << session.Game().Text();
  // A file that cannot be read gives an empty optional, which is unequal to any bytes, so this
  // also checks that the file exists.
  EXPECT_EQ(ReadFileBytes(session.HighScorePath()), Encode(expected));
  EXPECT_TRUE(session.TerminalRestored());
}

TEST(ConsoleTest, AfterGamePromptsStartAnotherGameWithTheChosenSettings) {
  Session session(WithFile(Encode(BuiltInTable())));
  session.StartAtLevel('9');
  EndGameWithEsc(session);
  session.AnotherGame('8', false, true);
  // Level 8 without the preview: no caption, nothing left of the well, and 110 - 20 for the piece.
  ASSERT_TRUE(session.WaitForFallingPiece());
  const auto game = session.Capture();
  ASSERT_TRUE(game.has_value());
  for (int y = 0; y < kScreenHeight; ++y) {
    // An assertion, not an expectation, so the first wrong pixel ends the test instead of
    // reporting thousands.
    for (int x = 0; x < 237; ++x) ASSERT_EQ(game->At(x, y), 0) << x << "," << y;
  }
  session.Type("\x1b");
  const auto end = session.LeaveAndExit();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->code, 0);
  // The summary counts both games but gives the score of the last one, 90, not the sum with the
  // first game's 82.
  EXPECT_NE(session.Game().Text().find(Summary(2, 90, BuiltInTable())), std::string::npos)
      << session.Game().Text();
  EXPECT_TRUE(session.TerminalRestored());
}

TEST(ConsoleTest, ReadOnlyFileAsksAgainUntilTheAnswerIsNo) {
  Session session(WithFile(Encode(LowTable())));
  ::chmod(session.HighScorePath().c_str(), 0444);
  session.StartAtLevel('9');
  EndGameWithEsc(session);
  ASSERT_TRUE(
      session.WaitForFrame([](const Frame& f) { return ShowsText(f, 230, 70, "Your name?", 2); }));
  session.Type("\r");
  ASSERT_TRUE(session.WaitForPrompt("ANOTHER (Y/N)"));
  session.Press({"n"});
  ASSERT_TRUE(session.Game().WaitForText(kSaveRetryPrompt, 20s)) << session.Game().Text();
  session.Type("y");
  ASSERT_TRUE(session.Game().WaitUntil(
      [&] {
        const std::string text = session.Game().Text();
        // With one prompt in the text the first and the last match are the same; they differ once
        // the prompt has been printed again.
        return text.rfind(kSaveRetryPrompt) != text.find(kSaveRetryPrompt);
      },
      10s))
      << session.Game().Text();
  session.Type("n");
  const auto end = session.Game().WaitForExit(10s);
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->code, 1);
  const std::string text = session.Game().Text();
  // From the first retry prompt to the end there are just the two prompts with their line breaks:
  // giving up on saving also leaves out the summary.
  EXPECT_EQ(text.substr(text.find(kSaveRetryPrompt)),
            std::string(kSaveRetryPrompt) + "\n" + kSaveRetryPrompt + "\n");
  // The new score is lost and the file keeps its old contents.
  EXPECT_EQ(ReadFileBytes(session.HighScorePath()), Encode(LowTable()));
  EXPECT_TRUE(session.TerminalRestored());
}

// The parameter is the number of bytes kept from the start of a whole file.
class ShortFileTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(ShortFileTest, StopsAtStartWithRunTimeError100) {
  const Bytes whole = Encode(BuiltInTable());
  const Bytes short_file(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(GetParam()));
  Session session(WithFile(short_file));
  // No key is typed: the run has to end by itself before the level is asked for.
  const auto end = session.Game().WaitForExit(20s);
  ASSERT_TRUE(end.has_value()) << session.Game().Text();
  EXPECT_TRUE(end->exited);
  EXPECT_EQ(end->code, 100);
  const std::string text = session.Game().Text();
  EXPECT_NE(
      text.find("'7', '8', '9', SPACE (and ESC).\n\n\n\nRuntime error 100 at LoadHighScores.\n"),
      std::string::npos)
      << text;
  EXPECT_EQ(text.find("Loading"), std::string::npos);
  // The damaged file must be left as it was found, not replaced by the built-in table.
  EXPECT_EQ(ReadFileBytes(session.HighScorePath()), short_file);
  EXPECT_TRUE(session.TerminalRestored());
}

// 149 is one byte less than the whole encoded table, so it has to follow any change to the size of
// the format.
INSTANTIATE_TEST_SUITE_P(EmptyAndOneByteShort, ShortFileTest, ::testing::Values(0u, 149u));

}  // namespace
}  // namespace e2e
