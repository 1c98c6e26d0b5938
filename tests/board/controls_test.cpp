/*
 * Checks how HandleKeys turns waiting keystrokes into changes of the falling piece and of the
 * shared Game state. The tests place a piece with PutPiece, queue keys on the headless keyboard
 * where the case needs them, call HandleKeys and compare Game, the poll count and sometimes the
 * pixels or the keys still waiting. One call makes ten polls, found key or not, unless a hard drop
 * ends it early.
 */
#include "board/controls.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "falling_piece.h"
#include "game_state.h"
#include "headless/controls.h"
#include "platform/keyboard.h"

namespace {

// Lies outside the range of the std::uint8_t handed to PushExtended, so it cannot collide with a
// scan code.
constexpr int kNoExtendedKey = -1;

enum class Effect { kNothing, kLeft, kRight, kTurn, kHardDrop, kEnd };

struct KeyCase {
  std::string typed;
  int extended;  // scan code typed after the characters, or kNoExtendedKey
  Effect effect;
};

// Upper-case K, M, H and P act because their ASCII codes 75, 77, 72 and 80 equal the scan codes of
// the extended rows; the lower-case letters have other codes and do nothing. The typed zero is
// built with an explicit length, because a plain literal holding only a zero would convert to an
// empty string.
const std::vector<KeyCase> kKeyMap = {
    {"7", kNoExtendedKey, Effect::kLeft},
    {"K", kNoExtendedKey, Effect::kLeft},
    {"", 75, Effect::kLeft},
    {"9", kNoExtendedKey, Effect::kRight},
    {"M", kNoExtendedKey, Effect::kRight},
    {"", 77, Effect::kRight},
    {"8", kNoExtendedKey, Effect::kTurn},
    {"H", kNoExtendedKey, Effect::kTurn},
    {"", 72, Effect::kTurn},
    {" ", kNoExtendedKey, Effect::kHardDrop},
    {"P", kNoExtendedKey, Effect::kHardDrop},
    {"", 80, Effect::kHardDrop},
    {"\x1b", kNoExtendedKey, Effect::kEnd},
    {"k", kNoExtendedKey, Effect::kNothing},
    {"m", kNoExtendedKey, Effect::kNothing},
    {"h", kNoExtendedKey, Effect::kNothing},
    {"p", kNoExtendedKey, Effect::kNothing},
    {"f", kNoExtendedKey, Effect::kNothing},
    {"1", kNoExtendedKey, Effect::kNothing},
    {"2", kNoExtendedKey, Effect::kNothing},
    {"4", kNoExtendedKey, Effect::kNothing},
    {"6", kNoExtendedKey, Effect::kNothing},
    {"\r", kNoExtendedKey, Effect::kNothing},
    {std::string(1, '\0'), kNoExtendedKey, Effect::kNothing},
    {"", 71, Effect::kNothing},  // Home
    {"", 81, Effect::kNothing},  // Page Down
};

using ControlsTest = BoardTest;

TEST_F(ControlsTest, KeyMap) {
  for (const KeyCase& key : kKeyMap) {
    SCOPED_TRACE(testing::Message() << "typed \"" << key.typed << "\" extended " << key.extended);
    headless::Reset();
    screen::SetLineWidth(3);
    Game.Level = 3;
    Game.Score = 0;
    Game.GameOver = false;
    Game.Landed = false;
    PutPiece(8, 5, 10);
    headless::PushKeys(key.typed);
    if (key.extended != kNoExtendedKey)
      headless::PushExtended(static_cast<std::uint8_t>(key.extended));

    HandleKeys();

    // Starts as the untouched piece, and each case alters only what its key may change, so the
    // comparison also catches side effects.
    Piece expected{8, 5, 10, 11};
    switch (key.effect) {
      case Effect::kLeft:
        expected.column = 4;
        break;
      case Effect::kRight:
        expected.column = 6;
        break;
      case Effect::kTurn:
        expected.state = 31;
        break;
      case Effect::kHardDrop:
        expected.row = 21;
        expected.bottom = 22;
        break;
      case Effect::kNothing:
      case Effect::kEnd:
        break;
    }
    EXPECT_EQ(Current(), expected);
    EXPECT_EQ(Game.GameOver, key.effect == Effect::kEnd);
    const bool dropped = key.effect == Effect::kHardDrop;
    EXPECT_EQ(Game.Landed, dropped);
    // Each drop call pays Level: 11 calls move the piece from row 10 to row 21 and a twelfth finds
    // the floor, so 12 x 3 = 36.
    EXPECT_EQ(Game.Score, dropped ? 12 * 3 : 0);
    // A hard drop returns at once; otherwise every poll after the keys finds none waiting.
    const std::uint64_t keys_read = key.typed.size() + (key.extended != kNoExtendedKey ? 2 : 0);
    // An extended key takes two reads, a zero and then its scan code.
    EXPECT_EQ(headless::KeyPolls(), dropped ? keys_read : 10u);
    // A poll that finds no key leaves 'f' in LastKey, so the key itself is still there only when a
    // drop ended the call.
    EXPECT_EQ(Game.LastKey,
              dropped ? (key.extended != kNoExtendedKey ? key.extended : key.typed[0]) : 'f');
  }
}

TEST_F(ControlsTest, NoKeyWaitingMeansTenPollsAndNothingMoves) {
  PutPiece(3, 5, 10);
  const screen::Pixels before = Snapshot();
  HandleKeys();
  EXPECT_EQ(headless::KeyPolls(), 10u);
  EXPECT_EQ(headless::KeyReads(), 0u);
  EXPECT_EQ(Game.LastKey, 'f');
  EXPECT_EQ(Current(), (Piece{3, 5, 10, 11}));
  EXPECT_EQ(Snapshot(), before);
}

// The ten keys read bring the bar from column 10 to column 0; the other two of the twelve must
// still be waiting.
TEST_F(ControlsTest, TenKeysAtMostPerCall) {
  PutPiece(kUprightBar, 10, 10);
  headless::PushKeys("777777777777");
  HandleKeys();
  EXPECT_EQ(Game.PieceColumn, 0);
  EXPECT_EQ(headless::KeyReads(), 10u);
  EXPECT_EQ(keyboard::ReadKey(), '7');
  EXPECT_EQ(keyboard::ReadKey(), '7');
  EXPECT_FALSE(keyboard::KeyPressed());
}

// Nine characters and the zero that opens the extended key use up the ten polls, so nothing has
// moved yet. The next call reads 75 as its first key and shifts left.
TEST_F(ControlsTest, ScanCodeLeftByTheTenthPollActsInTheNextCall) {
  PutPiece(6, 5, 10);
  headless::PushKeys("xxxxxxxxx");
  headless::PushExtended(75);
  HandleKeys();
  EXPECT_EQ(Game.PieceColumn, 5);
  EXPECT_EQ(Game.LastKey, 0);
  HandleKeys();
  EXPECT_EQ(Game.PieceColumn, 4);
}

struct HardDropCase {
  std::int16_t level;
  std::int16_t row;  // of a state-8 piece on an empty field: it can fall 21 - row rows
  bool landed_before;
  std::int16_t row_after;
  std::int32_t pay;
};

// The first drop call is made even when Landed is already set, and the flag then ends the
// dropping: at level 5 the piece moves from row 16 to 17 and pays 5. Starting with Landed clear,
// level 2 from row 2 takes 19 moves and one landing call, 20 x 2 = 40.
TEST_F(ControlsTest, HardDropPaysEveryDropCall) {
  const std::vector<HardDropCase> cases = {
      {1, 16, false, 21, 6}, {9, 16, false, 21, 54}, {4, 21, false, 21, 4},
      {2, 2, false, 21, 40}, {5, 16, true, 17, 5},   {7, 21, true, 21, 7},
  };
  for (const HardDropCase& drop : cases) {
    SCOPED_TRACE(testing::Message() << "level " << drop.level << ", row " << drop.row << ", landed "
                                    << drop.landed_before);
    screen::Clear();
    Game.Level = drop.level;
    Game.Score = 1000;
    Game.Landed = drop.landed_before;
    PutPiece(8, 5, drop.row);
    headless::PushKeys(" ");
    HandleKeys();
    EXPECT_EQ(Game.PieceRow, drop.row_after);
    EXPECT_EQ(Game.Score, 1000 + drop.pay);
    EXPECT_TRUE(Game.Landed);
  }
}

TEST_F(ControlsTest, KeysAfterTheHardDropStayWaiting) {
  Game.Level = 1;
  PutPiece(4, 5, 10);
  headless::PushKeys(" 7\x1b");
  HandleKeys();
  EXPECT_EQ(Current(), (Piece{4, 5, 21, 22}));
  EXPECT_FALSE(Game.GameOver);
  EXPECT_EQ(headless::KeyPolls(), 1u);
  EXPECT_EQ(keyboard::ReadKey(), '7');
  EXPECT_EQ(keyboard::ReadKey(), 27);
}

TEST_F(ControlsTest, EscapeEndsTheGameButLaterKeysStillAct) {
  PutPiece(9, 5, 10);
  // The literal is split because the 9 would otherwise be read as a further digit of the
  // hexadecimal escape.
  headless::PushKeys(
      "\x1b"
      "9");
  HandleKeys();
  EXPECT_TRUE(Game.GameOver);
  EXPECT_EQ(Game.PieceColumn, 6);
  EXPECT_EQ(headless::KeyPolls(), 10u);
}

// Landed does not block the shift, and the drop call on the floor pays Level once without moving
// the piece.
TEST_F(ControlsTest, PieceRestingOnTheFloorStillShiftsAndPaysOneDrop) {
  Game.Level = 6;
  Game.Landed = true;
  PutPiece(5, 5, 21);
  headless::PushKeys("7 ");
  HandleKeys();
  EXPECT_EQ(Current(), (Piece{5, 4, 21, 22}));
  EXPECT_EQ(Game.Score, 6);
  EXPECT_TRUE(Game.Landed);
}

}  // namespace
