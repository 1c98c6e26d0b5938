/*
 * Sounds an optional tone for the length of a calibrated pause.
 */
#include "pacing/tone.h"

#include "game_state.h"
#include "pacing/delay.h"
#include "platform/speaker.h"

void SoundedPause(int hertz, std::int32_t count) {
  if (Game.SoundOn) speaker::Sound(hertz);
  // A quit thrown here skips NoSound below, so PlayGame silences the speaker itself.
  Delay(count);
  speaker::NoSound();
}
