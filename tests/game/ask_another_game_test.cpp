/*
 * Drives the questions that follow a game with keys queued in advance, then checks the returned
 * answer, the settings in Game and the pixels left on the screen. The fixture draws a mask of each
 * question beforehand, and QuestionShown matches the screen against them, so a test can tell which
 * question stands there, even from a hook that runs while keys are being read. The keys must be
 * queued before the call, since the asking goes on until accepted ones have come.
 */
#include "game/ask_another_game.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fixture.h"
#include "game/graphics_start.h"
#include "game_test_support.h"
#include "platform/keyboard.h"

namespace {

using test_cases::PrintTo;

// The order counts: the tests name a question by its index here, and the indices also follow the
// order of asking.
const std::vector<std::string> kQuestions = {"ANOTHER (Y/N)", "LEVEL (1-9)", "SHOW NEXT (Y/N)",
                                             "SOUND (Y/N)"};

class AskAnotherGameTest : public FreshGame {
 protected:
  void SetUp() override {
    FreshGame::SetUp();
    OpenGraphics();  // the text style the questions are drawn in
    for (const std::string& question : kQuestions) masks_.push_back(TextMask(0, 10, question));
    // No test answers with level 4, so a level that was not stored shows up.
    Game.Level = 4;
    Game.ShowNext = true;
    Game.SoundOn = true;
  }

  static void Type(const std::vector<std::uint8_t>& keys) {
    // A string built with its length keeps the zero byte of an extended key, where a C string
    // would end.
    for (const std::uint8_t key : keys) headless::PushKeys(std::string(1, static_cast<char>(key)));
  }

  // The question on the screen: the index in kQuestions whose pixels are exactly the yellow
  // ones at the top, or -1.
  int QuestionShown() const {
    // Missing and surplus yellow pixels both break a match, so two questions drawn over each other
    // give -1. Other colours count as background.
    for (std::size_t q = 0; q < masks_.size(); ++q) {
      bool matches = true;
      for (int y = 0; y < 40 && matches; ++y) {
        for (int x = 0; x < screen::kWidth && matches; ++x) {
          const bool set = masks_[q][static_cast<std::size_t>(y * screen::kWidth + x)];
          matches = (screen::Pixel(x, y) == 14) == set;
        }
      }
      if (matches) return static_cast<int>(q);
    }
    return -1;
  }

  std::vector<std::vector<bool>> masks_;
};

TEST_F(AskAnotherGameTest, NoLeavesTheSettingsAndTheQuestionStanding) {
  for (const std::uint8_t no : {'N', 'n'}) {
    Type({no});
    EXPECT_FALSE(AskAnotherGame());
    EXPECT_EQ(QuestionShown(), 0);
    EXPECT_EQ(Game.Level, 4);
    EXPECT_TRUE(Game.ShowNext);
    EXPECT_TRUE(Game.SoundOn);
  }
}

TEST_F(AskAnotherGameTest, YesAsksLevelPreviewAndSoundEachAloneAndInOrder) {
  std::vector<int> shown_at_reads;
  // Looks at the screen at each key read: a question left standing under the next would put -1 in
  // the list.
  KeyboardHook watcher([&] { shown_at_reads.push_back(QuestionShown()); });
  Type({'y', '2', 'N', 'Y'});
  EXPECT_TRUE(AskAnotherGame());
  EXPECT_EQ(shown_at_reads, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(Game.Level, 2);
  EXPECT_FALSE(Game.ShowNext);
  EXPECT_TRUE(Game.SoundOn);
  EXPECT_EQ(Snapshot(), screen::Pixels{}) << "every question erased";
}

struct AnswersCase {
  const char* name;
  std::vector<std::uint8_t> keys;
  std::int16_t level;
  bool show_next;
  bool sound_on;
};

class AnswersTest : public AskAnotherGameTest, public ::testing::WithParamInterface<AnswersCase> {};

TEST_P(AnswersTest, OnlyTheAcceptedKeysAnswer) {
  const AnswersCase& c = GetParam();
  Type(c.keys);
  EXPECT_TRUE(AskAnotherGame());
  EXPECT_EQ(Game.Level, c.level);
  EXPECT_EQ(Game.ShowNext, c.show_next);
  EXPECT_EQ(Game.SoundOn, c.sound_on);
  // In "OthersIgnored" 12 keys are read for 4 answers: Y, 5, y and n count, and the other 8 are
  // dropped.
  EXPECT_EQ(headless::KeyReads(), c.keys.size()) << "every key read, none left over";
}

INSTANTIATE_TEST_SUITE_P(
    Keys, AnswersTest,
    ::testing::Values(
        AnswersCase{"Capitals", {'Y', '9', 'Y', 'N'}, 9, true, false},
        AnswersCase{"SmallLetters", {'y', '1', 'n', 'y'}, 1, false, true},
        AnswersCase{"OthersIgnored",
                    {27, 'q', 'Y', 27, '0', 'a', '5', '\r', 'x', 'y', ' ', 'n'},
                    5,
                    true,
                    false},
        // The zero of an extended key is ignored; its scan code counts like the character with
        // the same code (50 is the scan code of the M key, and the code of "2").
        AnswersCase{"ExtendedKeys", {0, 75, 'Y', 0, 50, 0, 72, 'n', 'N'}, 2, false, false}),
    CaseName{});

TEST_F(AskAnotherGameTest, DrawsOverTheListingAndErasesOnlyTheQuestionsPixels) {
  screen::SetColour(7);
  screen::Text(160, 125, "Bo Landsky  90000");
  const screen::Pixels listing = Snapshot();
  Type({'Y', '3', 'Y', 'Y'});
  AskAnotherGame();
  EXPECT_EQ(Snapshot(), listing);
}

TEST_F(AskAnotherGameTest, AKeyTypedBeforehandAnswersAndLaterKeysStayWaiting) {
  // A flush of waiting keys before the question would lose the 'n', and one after the answer the
  // 'x'.
  Type({'n', 'x'});  // typed during the end-of-game pauses
  EXPECT_FALSE(AskAnotherGame());
  ASSERT_TRUE(keyboard::KeyPressed());
  EXPECT_EQ(keyboard::ReadKey(), 'x');
}

}  // namespace
