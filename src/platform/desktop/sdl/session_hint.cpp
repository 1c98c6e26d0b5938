/*
 * Prints a hint on stderr when the environment names no display, and otherwise stays silent.
 */
#include "platform/desktop/sdl/session_hint.h"

#include <cstdio>
#include <cstdlib>

namespace sdl {
namespace {

bool Named(const char* variable) {
  const char* value = std::getenv(variable);
  // A variable set to nothing, as in DISPLAY=, counts as unset.
  return value != nullptr && *value != '\0';
}

}  // namespace

void ExplainMissingSession() {
  if (Named("DISPLAY") || Named("WAYLAND_DISPLAY")) return;
  std::fputs(
      "quintar: the game needs a graphical session (DISPLAY or WAYLAND_DISPLAY is not set); "
      "to try it without one, run it under Xvfb (Xvfb :9 & DISPLAY=:9 quintar) or unseen with "
      "SDL_VIDEODRIVER=dummy\n",
      stderr);
}

}  // namespace sdl
