// Full screen on X, asked of the window manager and nothing more. SDL's own full screen takes
// the screen's size for the window's at once, whether or not a window manager then makes it so:
// in a bare X session (a kiosk) nothing does, and the picture is drawn for a screen the window
// does not have. Asked this way, the window's size is only ever the one the X server reports,
// and a request nobody acts on changes nothing.
#pragma once

#include <SDL.h>

namespace sdl {

// On X: asks the window manager to take the window out of full screen when its record of the
// window has it there, else into full screen, and returns true. False on other video drivers,
// where SDL's own full screen is the way.
bool ToggleX11FullScreen(SDL_Window* window);

}  // namespace sdl
