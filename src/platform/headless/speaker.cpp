// The speaker: every change kept with the virtual clock's iteration count at that moment.
#include "platform/speaker.h"

#include "platform/headless/machine.h"

using headless::TheMachine;

namespace headless {

std::vector<ToneEvent> ToneEvents() {
  return TheMachine().tones;
}

}  // namespace headless

namespace speaker {

void Sound(int hertz) {
  TheMachine().tones.push_back({hertz, TheMachine().busy_iterations});
}

void NoSound() {
  TheMachine().tones.push_back({0, TheMachine().busy_iterations});
}

}  // namespace speaker
