#include "platform/run.h"

#include <SDL.h>

#include <exception>
#include <thread>

#include "platform/desktop/sdl/audio.h"
#include "platform/desktop/sdl/frame_loop.h"
#include "platform/desktop/sdl/graphics_service.h"
#include "platform/desktop/sdl/main_thread.h"
#include "platform/desktop/sdl/renderer_probe.h"
#include "platform/desktop/sdl/window.h"
#include "platform/desktop/sdl/x11_connection_loss.h"
#include "platform/desktop/term/standard_streams.h"
#include "platform/desktop/term/terminal.h"
#include "platform/process.h"

namespace {

// SDL's own messages (the disk sound driver announces itself, for one) would land in the
// player's terminal.
void DiscardLogMessage(void*, int, SDL_LogPriority, const char*) {}

// The main thread's work while the game runs: its requests, and while the window is open, the
// window's events and frames. A request wakes the frame loop's sleep, so a window that the game
// closes goes at once.
void ServeGame(sdl::Window& window) {
  sdl::FrameLoop frames(window);
  while (!sdl::GameHasEnded()) {
    if (window.IsOpen()) {
      if (const auto request = sdl::TakeRequest()) {
        sdl::Answer(sdl::Serve(*request, window));
        continue;
      }
      frames.Turn();
      continue;
    }
    const auto request = sdl::WaitForRequest();
    if (!request) return;
    sdl::Answer(sdl::Serve(*request, window));
    frames.Restart();
  }
}

}  // namespace

namespace platform {

int Run(const GameEntry& game) {
  // Before the probe's pipe or anything else can take the number of a closed standard stream.
  standard_streams::FillClosed();
  // Its fork comes before any thread exists.
  sdl::renderer_probe::Start();
  terminal::Start();
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_LogSetOutputFunction(DiscardLogMessage, nullptr);
  sdl::StartAudio();

  int code = 0;
  std::exception_ptr failure;
  std::thread game_thread([&] {
    try {
      code = process::RunToExitCode(game);
    } catch (...) {
      failure = std::current_exception();
    }
    sdl::GameEnded();
  });
  {
    sdl::Window window;
    ServeGame(window);
  }
  game_thread.join();

  sdl::StopAudio();
  // Without the X server SDL's video would wait for its answers for ever, or meet the loss on a
  // connection of its own whose answer ends the process; the process ends now anyway.
  sdl::CheckX11Connection();
  if (!sdl::X11ConnectionLost()) SDL_Quit();
  terminal::Stop();
  // An exception that escaped the game ends the program as it would have, but only once the
  // terminal is itself again.
  if (failure) std::rethrow_exception(failure);
  return code;
}

}  // namespace platform
