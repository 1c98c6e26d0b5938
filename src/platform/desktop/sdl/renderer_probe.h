// Whether SDL's accelerated renderer draws on a graphics card, found out in a child process.
// Where OpenGL is itself drawn by the CPU (Mesa's llvmpipe on a machine without a graphics card,
// or under a virtual display), merely opening it starts a thread per core and takes some 90 MB
// that stay for the rest of the run; only the child ever opens it, and all that goes with it.
#pragma once

namespace sdl::renderer_probe {

// Starts the child (a fork, so before any other thread exists), at the lowest priority so that
// it never slows the speed measurement. Nothing when SDL_RENDER_DRIVER is set: the player's
// choice is kept; nothing either on a machine without a graphics card's device
// (graphics_devices.h), where the answer is the CPU.
void Start();

// Main thread: true when a graphics card draws SDL's accelerated renderer. Waits for the child's
// answer, starting it here when Start was not called. False where that renderer draws on the
// CPU, where there is none, and where the child gave no answer in time: the software renderer
// draws this picture at least as well.
bool GraphicsCardDraws();

}  // namespace sdl::renderer_probe
