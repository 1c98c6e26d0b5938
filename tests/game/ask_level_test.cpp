/*
 * Feeds AskLevel keys queued in advance and checks the level it stores in Game, the exact console
 * text and the number of keys read. The text shows the path taken: a rejected key brings the whole
 * prompt again, and Escape puts a line of its own before it.
 */
#include "game/ask_level.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fixture.h"
#include "game_test_support.h"
#include "platform/keyboard.h"

namespace {

using test_cases::PrintTo;

const std::string kPrompt = "\n\n\n                     WHAT'S YOUR LEVEL ? (1-9) >";

struct LevelCase {
  const char* name;
  std::vector<std::uint8_t> keys;  // as the keyboard delivers them
  std::int16_t level;
  // The whole output, not just its end: the accepted digit is not echoed, so the text stops right
  // after the last prompt.
  std::string console;
};

class AskLevelTest : public FreshGame, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(AskLevelTest, AsksUntilADigitFromOneToNine) {
  const LevelCase& c = GetParam();
  for (const std::uint8_t key : c.keys) headless::PushKeys(std::string(1, static_cast<char>(key)));
  AskLevel();
  EXPECT_EQ(Game.Level, c.level);
  EXPECT_EQ(headless::ConsoleText(), c.console);
  // With the console text this ties reads to prompts: {0, 75, '2'} makes three reads and three
  // prompts, so the two bytes of an arrow are not taken as one key.
  EXPECT_EQ(headless::KeyReads(), c.keys.size()) << "one key read per prompt";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, AskLevelTest,
    ::testing::Values(LevelCase{"One", {'1'}, 1, kPrompt}, LevelCase{"Five", {'5'}, 5, kPrompt},
                      LevelCase{"Nine", {'9'}, 9, kPrompt},
                      LevelCase{"ZeroIsRejected", {'0', '3'}, 3, kPrompt + kPrompt},
                      LevelCase{"NeighboursOfTheDigits",
                                {'/', ':', 'a', ' ', '\r', '8'},
                                8,
                                kPrompt + kPrompt + kPrompt + kPrompt + kPrompt + kPrompt},
                      // An arrow is a zero and its scan code, each rejected on its own.
                      LevelCase{"ExtendedKey", {0, 75, '2'}, 2, kPrompt + kPrompt + kPrompt},
                      LevelCase{"Escape", {27, '4'}, 4, kPrompt + "Don't use ESC yet.\n" + kPrompt},
                      LevelCase{"EscapeTwice",
                                {27, 27, '6'},
                                6,
                                kPrompt + "Don't use ESC yet.\n" + kPrompt +
                                    "Don't use ESC yet.\n" + kPrompt}),
    CaseName{});

class AskLevelWaitingKeysTest : public FreshGame {};

TEST_F(AskLevelWaitingKeysTest, TakesAKeyTypedBeforeItAskedAndLeavesTheRest) {
  // Both keys wait before the call: '7' must survive until the prompt, and 'x' must still be there
  // afterwards.
  headless::PushKeys("7x");  // typed during the speed measurement
  AskLevel();
  EXPECT_EQ(Game.Level, 7);
  ASSERT_TRUE(keyboard::KeyPressed());
  EXPECT_EQ(keyboard::ReadKey(), 'x');
}

}  // namespace
