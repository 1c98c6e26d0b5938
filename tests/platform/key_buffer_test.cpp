/*
 * Checks the key queue from both ends: PushKey and PushExtended fill it, while TryPop, WaitPop and
 * the keyboard calls empty it. An extended key comes out as two values, a zero and then its scan
 * code. The queue and the quit request are shared by all threads, and the tests count on starting
 * with neither a key nor a request.
 */
#include "platform/shared/key_buffer.h"

#include <gtest/gtest.h>

#include <thread>

#include "fixture.h"
#include "platform/keyboard.h"
#include "platform/quit.h"

namespace {

class KeyBufferTest : public FreshGame {};

TEST_F(KeyBufferTest, KeysArriveInOrderWithExtendedKeysAsZeroThenScanCode) {
  key_buffer::PushKey('7');
  key_buffer::PushExtended(75);
  key_buffer::PushKey(13);
  std::vector<int> read;
  while (keyboard::KeyPressed()) read.push_back(keyboard::ReadKey());
  EXPECT_EQ(read, (std::vector<int>{'7', 0, 75, 13}));
}

TEST_F(KeyBufferTest, TheScanCodeIsStillWaitingAfterTheZeroIsRead) {
  key_buffer::PushExtended(72);
  EXPECT_EQ(keyboard::ReadKey(), 0);
  EXPECT_TRUE(keyboard::KeyPressed());
  EXPECT_EQ(keyboard::ReadKey(), 72);
  EXPECT_FALSE(keyboard::KeyPressed());
}

TEST_F(KeyBufferTest, AFullBufferDropsNewKeysAndAnExtendedKeyCountsAsOne) {
  // Leaves one free place. The extended key 80 takes it and still reads as two values, 0 and 'P'
  // (80); 'z' and 77 find no room.
  for (std::size_t i = 0; i + 1 < key_buffer::kCapacity; ++i) key_buffer::PushKey('a');
  key_buffer::PushExtended(80);
  key_buffer::PushKey('z');
  key_buffer::PushExtended(77);
  std::string read;
  while (const auto key = key_buffer::TryPop()) read += static_cast<char>(*key);
  EXPECT_EQ(read, std::string(key_buffer::kCapacity - 1, 'a') + std::string(1, '\0') + "P");
}

TEST_F(KeyBufferTest, DiscardEmptiesTheBuffer) {
  key_buffer::PushKey('x');
  key_buffer::PushExtended(77);
  key_buffer::Discard();
  EXPECT_TRUE(key_buffer::Empty());
  EXPECT_FALSE(key_buffer::TryPop().has_value());
}

TEST_F(KeyBufferTest, WaitPopWakesForAKeyFromAnotherThread) {
  // The key may arrive before or after WaitPop starts; both orders must pass.
  std::thread typist([] { key_buffer::PushKey('y'); });
  EXPECT_EQ(key_buffer::WaitPop(), std::optional<std::uint8_t>('y'));
  typist.join();
}

TEST_F(KeyBufferTest, WaitPopWakesEmptyHandedForAQuitRequest) {
  std::thread closer([] { quit::Request(); });
  EXPECT_FALSE(key_buffer::WaitPop().has_value());
  closer.join();
}

TEST_F(KeyBufferTest, KeyboardCallsThrowWhileAQuitStands) {
  key_buffer::PushKey('a');
  quit::Request();
  EXPECT_THROW(keyboard::KeyPressed(), quit::QuitRequest);
  EXPECT_THROW(keyboard::ReadKey(), quit::QuitRequest);
  quit::Reset();
  // The throwing calls took nothing from the queue, so 'a' is still there after the reset.
  EXPECT_EQ(keyboard::ReadKey(), 'a');
}

}  // namespace
