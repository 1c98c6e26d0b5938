// No speaker: every tone is silence.
#include "platform/speaker.h"

namespace speaker {

void Sound(int) {}

void NoSound() {}

}  // namespace speaker
