/*
 * Checks how a player's name gets into the high-score table. A scripted typist feeds keys to
 * EnterName and keeps a picture of the screen for each key asked for; the tests then compare the
 * stored name, the moved entries and those pictures. An entry is made in passes: a rejected key
 * drops the letters typed so far, flushes waiting keys and starts again with a hint. The last
 * suite goes through CheckHighScore instead, which works out the rank itself before it asks for a
 * name.
 */
#include "scores/name_entry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "case_name.h"
#include "fixture.h"
#include "game/high_score_check.h"
#include "game_state.h"
#include "high_score_fixture.h"
#include "platform/keyboard.h"
#include "platform/screen.h"
#include "screen_snapshot.h"
#include "typist.h"

namespace {

using test_cases::PrintTo;

using namespace std::string_literals;

// Would rank fourth in the built-in table, but EnterName does not look at the order: it stores the
// score at the rank it is given, such as 3 in the tests of typed names.
constexpr std::int32_t kNewScore = 42000;

class EnterNameTest : public FreshGame {
 protected:
  void SetUp() override {
    FreshGame::SetUp();
    screen::SetTextScale(2);
    SetTable(BuiltInTable());
    Game.Score = kNewScore;
  }

  static std::string_view NameAt(int rank) { return Game.HighScoreTable[rank].Name.View(); }
};

// The entry screen as it should look when the player is asked for a key.
screen::Pixels EntryScreen(bool hint, std::string_view field = "__________") {
  screen::Clear();
  screen::SetColour(2);
  // The hint is missing on the first pass and appears once a key has been rejected.
  if (hint) {
    screen::Text(50, 200, "  Use only letters, ' ' or '.' ");
    screen::Text(50, 230, "( A. Norden / Bo Landsky / R.D.Q. )");
  }
  screen::Text(230, 70, "Your name?");
  screen::Text(230, 100, "__________");
  // The letters go on top of the underscores in a second step, as in the game, so that anything
  // still visible of an underscore beneath a letter is in both pictures.
  if (field != "__________") screen::Text(230, 100, field);
  return Snapshot();
}

bool ScreenIsBlank() {
  const screen::Pixels pixels = Snapshot();
  return std::all_of(pixels.begin(), pixels.end(), [](std::uint8_t colour) { return colour == 0; });
}

// The keys come in batches because a rejected key flushes whatever is still waiting. In "Bo1" and
// "Cd\r" the second batch has to arrive after that flush, or the new pass would lose its letters.
struct NameCase {
  const char* name;
  std::vector<std::string> batches;
  std::string_view stored;
};

class EnteredNameTest : public EnterNameTest, public ::testing::WithParamInterface<NameCase> {};

// The name is filled up to ten characters with full stops: "Ann" gets seven. A typed blank counts
// as a character, so "Ann " gets only six.
TEST_P(EnteredNameTest, StoresTheTypedCharactersFollowedByFullStops) {
  Typist::Start(GetParam().batches);
  EnterName(3);
  EXPECT_EQ(NameAt(3), GetParam().stored);
  EXPECT_EQ(Game.HighScoreTable[3].Score, kNewScore);
  EXPECT_TRUE(Game.Qualified);
  EXPECT_TRUE(ScreenIsBlank());
}

INSTANTIATE_TEST_SUITE_P(
    Keys, EnteredNameTest,
    ::testing::Values(
        NameCase{"EnterAtOnce", {"\r"}, ".........."},
        NameCase{"ThreeLetters", {"Ann\r"}, "Ann......."},
        NameCase{"TrailingBlank", {"Ann \r"}, "Ann ......"},
        NameCase{"FullStopsAndBlanks", {"R.D. Q\r"}, "R.D. Q...."},
        NameCase{"TenLetters", {"abcdefghij"}, "abcdefghij"},
        NameCase{"NordicLetters", {"\x84\x86\x94\x8E\x8F\x99\r"}, "\x84\x86\x94\x8E\x8F\x99...."},
        NameCase{"DigitStartsAgain", {"Bo1", "Cd\r"}, "Cd........"},
        NameCase{"BackspaceStartsAgain", {"Bo\b", "Cd\r"}, "Cd........"},
        NameCase{"EscapeStartsAgain", {"Bo\x1b", "Cd\r"}, "Cd........"},
        NameCase{"UnderscoreStartsAgain", {"Bo_", "Cd\r"}, "Cd........"},
        NameCase{"TabStartsAgain", {"\t", "Cd\r"}, "Cd........"},
        NameCase{"OtherCodePageLettersStartAgain", {"\x81", "Cd\r"}, "Cd........"},
        // The arrow's zero starts a new pass, whose flush takes its scan code, a "K".
        NameCase{"ArrowStartsAgainAndItsScanCodeIsFlushed", {"Bo\0K"s, "Cd\r"}, "Cd........"},
        NameCase{"TenAfterARejectedKey", {"x9", "ABCDEFGHIJ"}, "ABCDEFGHIJ"}),
    CaseName{});

TEST_F(EnterNameTest, TheTenthCharacterEndsTheEntryAndLeavesTheEnterWaiting) {
  Typist::Start({"ABCDEFGHIJ\r"});
  EnterName(1);
  EXPECT_EQ(NameAt(1), "ABCDEFGHIJ");
  // Ten letters finish the entry without Enter, so the Enter typed after them is still there for
  // whatever reads the keyboard next. The check for a waiting key comes first because a read needs
  // one.
  ASSERT_TRUE(keyboard::KeyPressed());
  EXPECT_EQ(keyboard::ReadKey(), 13);
}

TEST_F(EnterNameTest, KeysTypedBeforeTheScreenIsDrawnAreDiscarded) {
  // Without the flush at the start of the entry these keys would be taken as a complete name and
  // stored as "Xy........".
  headless::PushKeys("Xy\r");
  headless::PushExtended(72);
  Typist::Start({"Bo\r"});
  EnterName(1);
  EXPECT_EQ(NameAt(1), "Bo........");
}

TEST_F(EnterNameTest, TheFieldShowsUnderscoresAndTypedLettersAreDrawnOverThem) {
  Typist::Start({"A", "n", "\r"});
  EnterName(1);
  const auto& frames = Typist::Frames();
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0], EntryScreen(false));
  EXPECT_EQ(frames[1], EntryScreen(false, "A_________"));
  EXPECT_EQ(frames[2], EntryScreen(false, "An________"));
}

TEST_F(EnterNameTest, ARejectedKeyBringsTheHintForTheRestOfTheEntryOnly) {
  // B, then "1" is rejected; C, then an arrow is rejected; D and Enter.
  Typist::Start({"B1", "C", "\0H"s, "D\r"});
  EnterName(2);
  EXPECT_EQ(NameAt(2), "D.........");
  const auto& frames = Typist::Frames();
  // There is one picture before each key read: B, 1, C, the arrow's zero, D and Enter. The H after
  // the zero is flushed rather than read, so it adds no seventh picture.
  ASSERT_EQ(frames.size(), 6u);
  EXPECT_EQ(frames[0], EntryScreen(false));
  EXPECT_EQ(frames[1], EntryScreen(false, "B_________"));
  EXPECT_EQ(frames[2], EntryScreen(true));
  EXPECT_EQ(frames[3], EntryScreen(true, "C_________"));
  EXPECT_EQ(frames[4], EntryScreen(true));
  EXPECT_EQ(frames[5], EntryScreen(true, "D_________"));

  // The next entry starts without the hint.
  Typist::Start({"\r"});
  EnterName(2);
  ASSERT_EQ(Typist::Frames().size(), 1u);
  EXPECT_EQ(Typist::Frames()[0], EntryScreen(false));
}

TEST_F(EnterNameTest, LeavingTheGameEndsTheEntryWithWhatThisPassHasTyped) {
  // The second argument makes the player leave the game once the keys are used up, so the entry
  // ends without an Enter.
  Typist::Start({"Bo"}, true);
  EnterName(4);
  EXPECT_EQ(NameAt(4), "Bo........");
  EXPECT_TRUE(Game.Qualified);
  EXPECT_TRUE(ScreenIsBlank());
}

TEST_F(EnterNameTest, LeavingAfterARejectedKeyLosesThatPassesLetters) {
  // The digit has already begun a new, empty pass when the player leaves, so only the ten full
  // stops are stored and "Bo" is gone.
  Typist::Start({"Bo1"}, true);
  EnterName(4);
  EXPECT_EQ(NameAt(4), "..........");
}

struct InsertionCase {
  std::int16_t rank;
  std::int32_t score;
  std::vector<std::int32_t> scores;  // the table afterwards, rank 1 first
};

// GoogleTest finds this overload through the namespace of its argument, so it has to stay in the
// same namespace as InsertionCase.
void PrintTo(const InsertionCase& insertion, std::ostream* out) {
  *out << "rank " << insertion.rank;
}

class InsertionTest : public EnterNameTest, public ::testing::WithParamInterface<InsertionCase> {};

TEST_P(InsertionTest, TheNewEntryTakesItsRankAndTheOnesBelowMoveDown) {
  Game.Score = GetParam().score;
  Typist::Start({"New\r"});
  EnterName(GetParam().rank);
  std::vector<std::int32_t> scores;
  for (int rank = 1; rank <= 10; ++rank) scores.push_back(Game.HighScoreTable[rank].Score);
  EXPECT_EQ(scores, GetParam().scores);
  EXPECT_EQ(NameAt(GetParam().rank), "New.......");
}

// The table keeps ten entries, so the old last score, 5000, drops out in each case. With 50000 at
// rank 4, the 35000 that stood there moves to rank 5 and 10000 ends up last; at rank 10 nothing
// moves and 5000 is simply replaced.
INSTANTIATE_TEST_SUITE_P(
    Ranks, InsertionTest,
    ::testing::Values(
        InsertionCase{
            1, 95000, {95000, 90000, 85000, 80000, 35000, 30000, 25000, 20000, 15000, 10000}},
        InsertionCase{
            4, 50000, {90000, 85000, 80000, 50000, 35000, 30000, 25000, 20000, 15000, 10000}},
        InsertionCase{
            10, 7000, {90000, 85000, 80000, 35000, 30000, 25000, 20000, 15000, 10000, 7000}}),
    [](const auto& insertion) { return "Rank" + std::to_string(insertion.param.rank); });

TEST_F(EnterNameTest, EntriesMovingDownKeepTheirNames) {
  Typist::Start({"\r"});
  EnterName(1);
  for (int rank = 2; rank <= 10; ++rank) {
    // Each old entry is one rank lower and the built-in table counts from 0, hence the 2: rank 2
    // must hold the name at index 0.
    EXPECT_EQ(NameAt(rank), BuiltInTable()[rank - 2].name) << "rank " << rank;
  }
}

struct TieCase {
  const char* name;
  std::int32_t score;
  std::int16_t rank;  // 0: no entry
};

class EqualScoreTest : public EnterNameTest, public ::testing::WithParamInterface<TieCase> {};

TEST_P(EqualScoreTest, ANewScoreRanksBelowEveryEqualOne) {
  // Three entries share 30000, at ranks 5 to 7.
  Game.HighScoreTable[6].Score = 30000;
  Game.HighScoreTable[7].Score = 30000;
  // The scores are now 90000, 85000, 80000, 35000, three times 30000, 15000, 10000 and 5000.
  // Another 30000 goes below all three, to rank 8, while 30001 passes them and takes rank 5.
  Game.Score = GetParam().score;
  Typist::Start({"Tie\r"});
  CheckHighScore();
  EXPECT_EQ(Game.Qualified, GetParam().rank != 0);
  if (GetParam().rank != 0) {
    EXPECT_EQ(Game.HighScoreRank, GetParam().rank);
    EXPECT_EQ(NameAt(GetParam().rank), "Tie.......");
  } else {
    // The rank is 10 even when the score did not make the table, just as for a real tenth place,
    // so only Qualified tells the two apart. No pictures means that the player was never asked for
    // a name.
    EXPECT_EQ(Game.HighScoreRank, 10);
    EXPECT_TRUE(Typist::Frames().empty());
  }
}

// To enter the table a score must beat the tenth one, not just equal it: 5000 is turned away and
// 5001 takes rank 10.
INSTANTIATE_TEST_SUITE_P(Scores, EqualScoreTest,
                         ::testing::Values(TieCase{"EqualToTheBest", 90000, 2},
                                           TieCase{"EqualToThreeEntries", 30000, 8},
                                           TieCase{"AboveThreeEqualEntries", 30001, 5},
                                           TieCase{"EqualToTheTenth", 5000, 0},
                                           TieCase{"AboveTheTenth", 5001, 10}),
                         CaseName{});

}  // namespace
