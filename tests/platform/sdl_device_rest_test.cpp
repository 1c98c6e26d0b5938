/*
 * Checks how a count of silent buffers in a row tells when a tone has played out and when the
 * device has rested long enough. Played takes each buffer as silent or not and returns true just
 * at the buffer that reaches a mark; PlayedOut and Rested then hold until a tone or a Restart sets
 * the count back.
 */
#include <gtest/gtest.h>

#include "case_name.h"
#include "platform/desktop/sdl/device_rest.h"

namespace {

using sdl::DeviceRest;
using test_cases::PrintTo;

// Silent buffers after which the tone counts as played out.
constexpr int kPlayOut = 3;
// Counted from the same start of the silence as the play-out, not from its end: the tenth silent
// buffer is the mark, not the thirteenth.
constexpr int kRest = 10;

struct Marks {
  int woken = 0;  // how often the keeper was to be told
  bool played_out = false;
  bool rested = false;
};

// The count lives in `rest`, so a second call goes on with the silence of the first. The two
// states are read after the last buffer.
Marks PlaySilence(DeviceRest& rest, int buffers) {
  Marks marks;
  for (int i = 0; i < buffers; ++i) marks.woken += rest.Played(true) ? 1 : 0;
  marks.played_out = rest.PlayedOut();
  marks.rested = rest.Rested();
  return marks;
}

// The state expected after one tone buffer and then `buffers` silent ones.
struct SilenceCase {
  const char* name;
  int buffers;
  int woken;
  bool played_out;
  bool rested;
};

class DeviceRestAfterATone : public ::testing::TestWithParam<SilenceCase> {};

TEST_P(DeviceRestAfterATone, PlaysOutThenRestsAndWakesTheKeeperOnlyAtEachMark) {
  const SilenceCase& test = GetParam();
  DeviceRest rest(kPlayOut, kRest);
  // The tone itself is no mark, so it must not wake the keeper.
  EXPECT_FALSE(rest.Played(false));
  const Marks marks = PlaySilence(rest, test.buffers);
  EXPECT_EQ(marks.woken, test.woken);
  EXPECT_EQ(marks.played_out, test.played_out);
  EXPECT_EQ(marks.rested, test.rested);
}

// Both sides of each mark are tried: 2 and 3 buffers, then 9 and 10. After 500 the keeper has
// still been woken just twice, so a long silence does not wake it at each buffer.
INSTANTIATE_TEST_SUITE_P(Silences, DeviceRestAfterATone,
                         ::testing::Values(SilenceCase{"None", 0, 0, false, false},
                                           SilenceCase{"ShorterThanTheFade", 2, 0, false, false},
                                           SilenceCase{"TheFade", 3, 1, true, false},
                                           SilenceCase{"ShorterThanTheRest", 9, 1, true, false},
                                           SilenceCase{"TheRest", 10, 2, true, true},
                                           SilenceCase{"LongAfterTheRest", 500, 2, true, true}),
                         CaseName{});

// Tones closer together than the rest share the device: each starts the silence afresh.
TEST(DeviceRestTest, AToneWithinTheRestStartsTheSilenceAfresh) {
  DeviceRest rest(kPlayOut, kRest);
  // One buffer short of the rest, but past the play-out, so the tone below has a state to undo.
  PlaySilence(rest, kRest - 1);
  EXPECT_FALSE(rest.Played(false));
  EXPECT_FALSE(rest.PlayedOut());
  const Marks marks = PlaySilence(rest, kRest - 1);
  EXPECT_FALSE(marks.rested);
  // The play-out mark wakes the keeper again, as the tone made it a new silence.
  EXPECT_EQ(marks.woken, 1);
  // Nine silent buffers since the tone and this one make ten; the nine before the tone do not
  // count.
  EXPECT_TRUE(PlaySilence(rest, 1).rested);
}

// Both marks are passed before Restart, so both states must be cleared and both marks must wake
// the keeper once more.
TEST(DeviceRestTest, ADeviceOpenedAfreshHasPlayedNothing) {
  DeviceRest rest(kPlayOut, kRest);
  PlaySilence(rest, kRest);
  rest.Restart();
  EXPECT_FALSE(rest.PlayedOut());
  EXPECT_FALSE(rest.Rested());
  EXPECT_EQ(PlaySilence(rest, kRest).woken, 2);
}

}  // namespace
