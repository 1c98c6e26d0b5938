// The main thread's side of the graphics calls: starting SDL video, opening and closing the
// window.
#pragma once

#include "platform/desktop/sdl/main_thread.h"
#include "platform/desktop/sdl/window.h"

namespace sdl {

Reply Serve(Request request, Window& window);

}  // namespace sdl
