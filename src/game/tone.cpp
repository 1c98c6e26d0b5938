/*
 * Waits the same count whether the sound is on or off; only the tone is optional.
 */
#include "game/tone.h"

#include "game/delay.h"
#include "game_state.h"
#include "platform/speaker.h"

void SoundedPause(int hertz, std::int32_t count) {
  if (Game.SoundOn) speaker::Sound(hertz);
  Delay(count);
  speaker::NoSound();
}
