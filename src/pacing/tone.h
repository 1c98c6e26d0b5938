// A pause that sounds a tone when the sound is on, and lasts as long when it is off.
#pragma once

#include <cstdint>

void SoundedPause(int hertz, std::int32_t count);
