// The frame a window manager puts around the window (title bar and borders), asked before the
// window is shown, so that the window is opened at a size whose frame fits the screen too: on a
// 1280 x 1024 screen a 1280 x 960 window would have its frame's close button off the screen.
// Where the window manager tells it only once the window is shown, the window is made smaller
// then.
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

// The frame the window manager gave the window once it was shown: as it tells it
// (_NET_FRAME_EXTENTS), for those that offer the request above but answer it only for windows
// they manage (fluxbox); else as its own window around the game's spans it, for those that tell
// nothing of their frames (weston's for X programs under Xwayland). Nothing on other video
// drivers or where no window manager framed the window.
std::optional<FrameExtents> X11FrameOfShownWindow(SDL_Window* window);

}  // namespace sdl
