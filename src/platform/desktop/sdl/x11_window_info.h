// What the X backend of SDL knows of a window, for the few things the game asks of X itself.
#pragma once

#include <SDL.h>
#include <SDL_syswm.h>

#include <optional>
#include <string_view>

namespace sdl {

// Whether SDL's video runs on X (and not on Wayland, a dummy or another driver).
inline bool X11IsTheVideoDriver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::string_view(driver) == "x11";
}

// The window's X display and id; nothing for a window that is not an X window.
inline std::optional<SDL_SysWMinfo> X11InfoOf(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
      info.subsystem != SDL_SYSWM_X11) {
    return std::nullopt;
  }
  return info;
}

}  // namespace sdl
