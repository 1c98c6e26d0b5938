// The tones the real program sounds, as SDL's disk driver records them: the landing thump, the
// row-clear tone and the closing jingle at their pitches and lengths, and silence with the
// sound switched off.
#include <cmath>
#include <filesystem>

#include "session.h"
#include "speaker_recording.h"
#include "steering.h"

namespace e2e {
namespace {

// Lengths in the game's units; the sound device works in buffers of about 6 ms and fades each
// tone out over a millisecond, which the tolerances allow for.
// A tone that follows another almost at once can lose to it up to half a period of the tone
// before: the recording tells the tones apart by their zero crossings.
::testing::AssertionResult IsTone(const Tone& tone, double hertz, double units,
                                  double hertz_before = 0) {
  const double nominal = units * kUnitMilliseconds;
  const double boundary = hertz_before > 0 ? 500 / hertz_before : 0;
  const bool pitch = std::abs(tone.hertz - hertz) <= hertz * 0.03;
  const bool length =
      tone.length_ms >= nominal * 0.7 - boundary && tone.length_ms <= nominal * 1.3 + 15;
  if (pitch && length) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << tone.hertz << " Hz for " << tone.length_ms << " ms, expected " << hertz << " Hz for "
         << nominal << " ms";
}

bool Near(double hertz, double wanted) {
  return std::abs(hertz - wanted) <= wanted * 0.03;
}

// Ends the run, so that the recording is complete.
void Leave(Session& session) {
  const auto end = session.LeaveAndExit();
  ASSERT_TRUE(end.has_value());
  EXPECT_EQ(end->code, 0);
}

TEST(SoundTest, ThumpAtEveryLandingThenTheJingle) {
  Session session;
  // Level 5: a piece the test has seen falls for some six seconds more before it lands by itself,
  // so that each lands where the test drops it even when a busy machine holds the test up; at
  // level 9 that was a second and a half, and a late key met the next piece.
  session.StartAtLevel('5');
  constexpr int kDrops = 4;
  for (int piece = 0; piece < kDrops; ++piece) {
    ASSERT_TRUE(session.WaitForFallingPiece(5 * (piece + 1)));
    session.Press({"space"});
  }
  ASSERT_TRUE(session.WaitForFallingPiece(5 * (kDrops + 1)));
  session.Press({"Escape"});
  Leave(session);

  const std::vector<Tone> tones = TonesIn(session.AudioPath());
  ASSERT_EQ(tones.size(), kDrops + 1 + 2u) << Describe(tones);
  for (std::size_t landing = 0; landing <= kDrops; ++landing) {
    EXPECT_TRUE(IsTone(tones[landing], 200, 3)) << "landing " << landing << "\n" << Describe(tones);
  }
  EXPECT_TRUE(IsTone(tones[kDrops + 1], 456, 50)) << Describe(tones);
  EXPECT_TRUE(IsTone(tones[kDrops + 2], 228, 50)) << Describe(tones);
}

TEST(SoundTest, RowClearingSoundsItsToneAfterTheThump) {
  Session session;
  session.StartAtLevel('1');
  ASSERT_TRUE(PlayUntilRowWiped(session).has_value());
  session.Press({"Escape"});
  Leave(session);

  const std::vector<Tone> tones = TonesIn(session.AudioPath());
  std::size_t clearing = 0;
  while (clearing < tones.size() && !Near(tones[clearing].hertz, 1194)) ++clearing;
  ASSERT_LT(clearing, tones.size()) << "no row-clear tone\n" << Describe(tones);
  EXPECT_TRUE(IsTone(tones[clearing], 1194, 3, 200)) << Describe(tones);
  ASSERT_GT(clearing, 0u);
  EXPECT_TRUE(Near(tones[clearing - 1].hertz, 200)) << "the thump comes first\n" << Describe(tones);
}

TEST(SoundTest, SoundOffKeepsTheNextGameSilent) {
  Session session;
  session.StartAtLevel('9');
  ASSERT_TRUE(session.WaitForFallingPiece());
  session.Press({"Escape"});
  session.AnotherGame('9', true, false);
  // A landing and a whole end of game, all without a sound.
  ASSERT_TRUE(session.WaitForFallingPiece());
  session.Press({"space"});
  ASSERT_TRUE(session.WaitForFrame([](const Frame& f) { return OccupiedCells(FieldOf(f)) == 10; },
                                   20s, Session::Steady::kNo));
  session.Press({"Escape"});
  Leave(session);

  const std::vector<Tone> tones = TonesIn(session.AudioPath());
  ASSERT_FALSE(tones.empty());
  const Tone& last = tones.back();
  EXPECT_TRUE(IsTone(last, 228, 50)) << "the first game's jingle ends the sound\n"
                                     << Describe(tones);
  // A millisecond's margin for the rounding of the tone's end.
  EXPECT_EQ(SoundAfter(session.AudioPath(), last.start_ms + last.length_ms + 1), 0);
}

TEST(SoundTest, TheSoundDeviceRestsWhileNothingSounds) {
  Session session;
  ASSERT_TRUE(session.Game().WaitForText(kLevelPrompt, 20s)) << session.Game().Text();
  // The device the start opens to see that there is one may play a buffer of silence before
  // it closes; nothing more, and nothing to hear.
  const auto before_the_first_tone = session.SoundOnceAtRest();
  ASSERT_TRUE(before_the_first_tone.has_value()) << "the device went on playing at the prompt";
  EXPECT_LE(*before_the_first_tone, 2u * 256u) << "one buffer of 256 samples at most";
  EXPECT_EQ(SoundAfter(session.AudioPath(), 0), 0) << "no sound before the first tone";
  session.StartAtLevel('9');
  ASSERT_TRUE(session.WaitForFallingPiece());
  session.Press({"Escape"});
  ASSERT_TRUE(session.WaitForPrompt("ANOTHER (Y/N)"));
  const auto after_the_jingle = session.SoundOnceAtRest();
  ASSERT_TRUE(after_the_jingle.has_value()) << "the device went on playing at the prompt";
  Leave(session);
  const std::vector<Tone> tones = TonesIn(session.AudioPath());
  ASSERT_EQ(tones.size(), 3u) << Describe(tones);
  EXPECT_TRUE(IsTone(tones[1], 456, 50)) << Describe(tones);
  EXPECT_TRUE(IsTone(tones[2], 228, 50)) << Describe(tones);
  EXPECT_EQ(std::filesystem::file_size(session.AudioPath()), *after_the_jingle)
      << "nothing sounds after the prompt";
  // The device rests two seconds after the last tone, not before: tones closer together than
  // that share one opening. The device counts the silence in its buffers, as it plays them.
  const double recorded_ms = static_cast<double>(*after_the_jingle / 2) * 1000 / kSampleRate;
  const double silence_ms = recorded_ms - (tones[2].start_ms + tones[2].length_ms);
  EXPECT_GE(silence_ms, 1990) << Describe(tones);
  EXPECT_LE(silence_ms, 2500) << Describe(tones);
}

}  // namespace
}  // namespace e2e
