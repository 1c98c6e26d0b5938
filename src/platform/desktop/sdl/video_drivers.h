// The video drivers the game may open its window with.
#pragma once

#include <string>

namespace sdl {

// SDL's video drivers that show a picture, as a value for SDL_HINT_VIDEODRIVER: without a
// display SDL would fall back on an off-screen window, and the game would play unseen.
std::string VisibleVideoDrivers();

}  // namespace sdl
