/*
 * Plays one game in a terminal session without audio and checks the screen text, the exit, the
 * terminal's state and the saved table in turn.
 */
#include "whole_game.h"

#include <gtest/gtest.h>

#include "console_texts.h"
#include "high_score_file.h"
#include "session.h"

namespace package_test {

using namespace std::chrono_literals;

void PlayOneGameAndLeave(const std::string& binary) {
  e2e::SessionOptions options;
  options.binary = binary;
  options.audio = e2e::Audio::kNone;
  e2e::Session session(options);
  // A failed ASSERT returns from this function only; a caller that goes on afterwards has to test
  // for the fatal failure itself.
  ASSERT_TRUE(session.Game().WaitForText(e2e::kLevelPrompt, 20s)) << session.Game().Text();
  EXPECT_EQ(session.Game().Text(), e2e::kGreeting);
  session.StartAtLevel('9');
  ASSERT_TRUE(session.WaitForFallingPiece());
  session.Type("\x1b");
  const auto end = session.LeaveAndExit();
  ASSERT_TRUE(end.has_value()) << session.Game().Text();
  EXPECT_TRUE(end->exited);
  EXPECT_EQ(end->code, 0);
  const std::string text = session.Game().Text();
  const std::string prompt_line = std::string(e2e::kLevelPrompt) + "\n";
  // Were the prompt missing, find would give npos and the sum below would wrap to a meaningless
  // offset.
  ASSERT_NE(text.find(prompt_line), std::string::npos) << text;
  // Level 9: the first piece pays 110 - 10 and its preview costs 2 x 9.
  EXPECT_EQ(text.substr(text.find(prompt_line) + prompt_line.size()),
            e2e::Summary(1, 82, BuiltInTable()));
  EXPECT_TRUE(session.TerminalRestored());
  const auto bytes = ReadFileBytes(session.HighScorePath());
  ASSERT_TRUE(bytes.has_value());
  EXPECT_EQ(bytes->size(), 150u);
  EXPECT_EQ(*bytes, Encode(BuiltInTable()));
}

}  // namespace package_test
