// The PC speaker: a square-wave tone that sounds until it is stopped.
#pragma once

namespace speaker {

void Sound(int hertz);
void NoSound();

}  // namespace speaker
