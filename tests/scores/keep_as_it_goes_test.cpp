// Where the store of the table may go at any moment (a browser's page), every name entered is
// saved at once, into the table as it is stored now, while the run's own table stays as name
// entry left it; the save when the player leaves then adds only what was not saved yet. Every name
// goes to the store's journal first, before its save waits for anything, with the others not yet
// saved. Where it cannot go (the desktop), nothing is written before the player leaves.
#include <gtest/gtest.h>

#include <string>

#include "headless/controls.h"
#include "high_score_fixture.h"
#include "scores/high_scores.h"

namespace {

const Table kOldTable = {
    {"Old 1000..", 1000}, {"Old 900...", 900}, {"Old 800...", 800}, {"Old 700...", 700},
    {"Old 600...", 600},  {"Old 500...", 500}, {"Old 400...", 400}, {"Old 300...", 300},
    {"Old 200...", 200},  {"Old 100...", 100},
};

const Table kWithAda = WithRows(kOldTable, {{3, "Ada.......", 850}});

class KeepAsItGoesTest : public HighScoreTest {
 protected:
  void SetUp() override {
    HighScoreTest::SetUp();
    WriteFileBytes(kHighScoreFileName, Encode(kOldTable));
    LoadHighScores();
  }

  void ExpectRunTable(const Table& table) {
    for (int rank = 1; rank <= 10; ++rank) {
      EXPECT_EQ(Game.HighScoreTable[rank].Name.View(), table[rank - 1].name) << rank;
      EXPECT_EQ(Game.HighScoreTable[rank].Score, table[rank - 1].score) << rank;
    }
  }
};

TEST_F(KeepAsItGoesTest, OnTheDesktopNothingIsWrittenBeforeThePlayerLeaves) {
  PlayGameWithName(850, "Ada\r");
  EXPECT_EQ(ReadFileBytes(kHighScoreFileName), Encode(kOldTable));
  EXPECT_EQ(headless::StoreBegins(), 0);
  EXPECT_FALSE(headless::LastJournal());
  SaveHighScores();
  EXPECT_EQ(ReadFileBytes(kHighScoreFileName), Encode(kWithAda));
}

TEST_F(KeepAsItGoesTest, AStoreThatMayGoGetsEveryNameAtOnceAndTheLeavingSaveAddsNothingTwice) {
  headless::SaveAsItGoes(true);
  PlayGameWithName(850, "Ada\r");
  EXPECT_EQ(ReadFileBytes(kHighScoreFileName), Encode(kWithAda));
  EXPECT_EQ(headless::StoreKeeps(), 1);
  SaveHighScores();
  EXPECT_EQ(ReadFileBytes(kHighScoreFileName), Encode(kWithAda));
  ExpectRunTable(kWithAda);
}

TEST_F(KeepAsItGoesTest, AnotherSaveMeanwhileKeepsItsEntriesAndTheRunsTableStaysAsEntered) {
  headless::SaveAsItGoes(true);
  // Another tab saved "Bea" (950) after this run had loaded the old table.
  const Table with_bea = WithRows(kOldTable, {{2, "Bea.......", 950}});
  WriteFileBytes(kHighScoreFileName, Encode(with_bea));
  PlayGameWithName(850, "Ada\r");
  const Table both = WithRows(with_bea, {{4, "Ada.......", 850}});
  EXPECT_EQ(ReadFileBytes(kHighScoreFileName), Encode(both));
  // The listing after the entry shows this run's table, its new entry at the rank it was given.
  ExpectRunTable(kWithAda);
  // Leaving, the summary's table is the one kept.
  SaveHighScores();
  EXPECT_EQ(ReadFileBytes(kHighScoreFileName), Encode(both));
  ExpectRunTable(both);
}

TEST_F(KeepAsItGoesTest, ARefusedSaveLeavesTheNameToTheLeavingSaveWhichAsksUntilItIsKept) {
  headless::SaveAsItGoes(true);
  headless::RefuseStore(true);
  PlayGameWithName(850, "Ada\r");
  EXPECT_EQ(ReadFileBytes(kHighScoreFileName), Encode(kOldTable));
  EXPECT_EQ(headless::StoreKeeps(), 0);
  // Asked once while refused; the store takes the file again before the second answer.
  headless::PushKeys("y");
  headless::OnKeyboardCall([] { headless::RefuseStore(false); });
  SaveHighScores();
  EXPECT_EQ(headless::ConsoleText(), std::string(kRetryPrompt));
  EXPECT_EQ(ReadFileBytes(kHighScoreFileName), Encode(kWithAda));
  ExpectRunTable(kWithAda);
}

TEST_F(KeepAsItGoesTest, EveryNameIsJournaledBeforeItsSaveBeginsWithTheOthersNotYetSaved) {
  headless::SaveAsItGoes(true);
  headless::RefuseStore(true);
  PlayGameWithName(850, "Ada\r");
  auto journal = headless::LastJournal();
  ASSERT_TRUE(journal);
  EXPECT_EQ(journal->entries, Encode({{"Ada.......", 850}}));
  EXPECT_EQ(journal->begins_before, 0);
  // Refused, Ada is journaled again with the next name; once saved, neither is.
  headless::RefuseStore(false);
  PlayGameWithName(650, "Bo\r");
  journal = headless::LastJournal();
  EXPECT_EQ(journal->entries, Encode({{"Ada.......", 850}, {"Bo........", 650}}));
  EXPECT_EQ(journal->begins_before, 1);
  PlayGameWithName(450, "Cy\r");
  journal = headless::LastJournal();
  EXPECT_EQ(journal->entries, Encode({{"Cy........", 450}}));
  EXPECT_EQ(journal->begins_before, 2);
}

}  // namespace
