// The window drawn by the processor on X without a renderer: its own surface (an X shared-memory
// image) into which only the rectangles of the screen that changed are scaled and sent to the
// display. SDL's software renderer would scale and send the whole window at every change, at
// scale 2 some 5 MB and 1.2 ms of the game's and the X server's time for a piece moved by a row.
// Main thread only, like every SDL video call.
#pragma once

#include <SDL.h>

#include <memory>

#include "platform/screen.h"

namespace sdl {

class WindowSurface {
 public:
  // Null when the window has no surface of 32-bit pixels to draw into: a renderer draws it then.
  static std::unique_ptr<WindowSurface> Of(SDL_Window* window);
  ~WindowSurface();
  WindowSurface(const WindowSurface&) = delete;
  WindowSurface& operator=(const WindowSurface&) = delete;

  // Shows `now`: the whole window when `repaint`, when its surface was made anew (a new size) or
  // when its scale is not a whole one; otherwise only where `now` differs from the last shown.
  void Show(const screen::Pixels& now, bool repaint);

 private:
  WindowSurface(SDL_Window* window, SDL_Surface* screen_colours);
  void ShowAll(SDL_Surface* surface, const screen::Pixels& now);

  SDL_Window* window_;
  // The screen in the window's colours before scaling, 640 x 480; the same pixels a renderer's
  // texture would hold, so the picture is the same.
  SDL_Surface* screen_colours_;
  std::unique_ptr<screen::Pixels> shown_;
  // The window's surface and its size when last drawn on: SDL makes a new one at a new size.
  SDL_Surface* drawn_on_ = nullptr;
  int drawn_width_ = 0;
  int drawn_height_ = 0;
};

}  // namespace sdl
