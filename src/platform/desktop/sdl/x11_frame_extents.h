// The frame a window manager puts around the window (title bar and borders), asked before the
// window is shown, so that the window is opened at a size whose frame fits the screen too: on a
// 1280 x 1024 screen a 1280 x 960 window would have its frame's close button off the screen.
#pragma once

#include <SDL.h>

#include <optional>

namespace sdl {

struct FrameExtents {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
};

// On X, where the window manager offers it (_NET_REQUEST_FRAME_EXTENTS): the frame it will give
// the window, which must not be mapped yet. Nothing on other video drivers, without a window
// manager, or when it does not answer within a moment.
std::optional<FrameExtents> X11FrameExtents(SDL_Window* window);

}  // namespace sdl
