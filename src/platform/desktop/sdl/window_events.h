// What the main thread does with each SDL event: keys into the key buffer, a closed window as a
// quit request, size and exposure to the window.
#pragma once

#include <SDL.h>

#include "platform/desktop/sdl/window.h"

namespace sdl {

void HandleEvent(const SDL_Event& event, Window& window);

}  // namespace sdl
