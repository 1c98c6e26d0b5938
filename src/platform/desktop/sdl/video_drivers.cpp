/*
 * Joins the names of SDL's built-in video drivers with commas, in SDL's own order, skipping three
 * by name; empty when none remains.
 */
#include "platform/desktop/sdl/video_drivers.h"

#include <SDL.h>

#include <string_view>

namespace sdl {

std::string VisibleVideoDrivers() {
  std::string drivers;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string_view name = SDL_GetVideoDriver(i);
    if (name == "offscreen" || name == "dummy" || name == "evdev") continue;
    if (!drivers.empty()) drivers += ',';
    drivers += name;
  }
  return drivers;
}

}  // namespace sdl
