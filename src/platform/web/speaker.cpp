// The speaker as the page's square wave: each change goes to the page with the moment the game
// made it, and the page plays it that much later than it happened, so that every tone keeps its
// length however late the browser runs the script.
#include "platform/speaker.h"

#include <emscripten.h>

#include "platform/shared/tone_shape.h"
#include "platform/web/page.h"

// The page's square wave has the loudness and the fades of the desktop's: its gain, of 1, and
// the length of each fade in seconds.
extern "C" EMSCRIPTEN_KEEPALIVE double quintar_tone_gain() {
  return static_cast<double>(tone_shape::kAmplitude) / tone_shape::kFullScale;
}

extern "C" EMSCRIPTEN_KEEPALIVE double quintar_tone_ramp_seconds() {
  return tone_shape::kRampMilliseconds / 1000.0;
}

namespace speaker {

void Sound(int hertz) {
  quintar_page_tone(hertz, quintar_page_now());
}

void NoSound() {
  quintar_page_tone(0, quintar_page_now());
}

}  // namespace speaker
