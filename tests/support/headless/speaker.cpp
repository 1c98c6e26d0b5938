// The speaker: every change kept with the virtual clock's iteration count at that moment.
#include "platform/speaker.h"

#include "headless/controls.h"
#include "headless/watched.h"
#include "platform/headless/machine.h"

namespace {

void Record(int hertz) {
  headless::TheWatched().tones.push_back({hertz, headless::TheMachine().busy_iterations});
}

}  // namespace

namespace headless {

std::vector<ToneEvent> ToneEvents() {
  return TheWatched().tones;
}

}  // namespace headless

namespace speaker {

void Sound(int hertz) {
  Record(hertz);
}

void NoSound() {
  Record(0);
}

}  // namespace speaker
