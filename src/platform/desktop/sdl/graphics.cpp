/*
 * Turns the game thread's screen calls into requests and serves them on the main thread. Register,
 * Open and Close each block in Ask until Serve's reply comes back through the mailbox. A result of
 * zero means success; a failure carries SDL's error text.
 */
#include <SDL.h>

#include <utility>

#include "platform/desktop/sdl/graphics_service.h"
#include "platform/desktop/sdl/main_thread.h"
#include "platform/desktop/sdl/quiet_stderr.h"
#include "platform/desktop/sdl/session_hint.h"
#include "platform/desktop/sdl/video_drivers.h"
#include "platform/desktop/sdl/x11_connection_loss.h"
#include "platform/desktop/sdl/x11_window_loss.h"
#include "platform/desktop/system/key_sources.h"
#include "platform/player/interactive/screen_device.h"

namespace {

int StartVideo() {
  // A repeated registration finds video running and succeeds without installing the X11 hooks
  // again.
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return 0;
  // SDL_VIDEODRIVER, when set, still decides.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, sdl::VisibleVideoDrivers().c_str());
  // Lives until StartVideo returns, so the error stream is back before Serve calls
  // ExplainMissingSession, whose hint would otherwise be lost.
  sdl::QuietStderr quiet;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return -1;
  sdl::QuitWhenX11ConnectionIsLost();
  sdl::QuitWhenX11WindowIsDestroyed();
  return 0;
}

screen_device::Outcome Ask(sdl::Request request) {
  sdl::Reply reply = sdl::AskMainThread(request);
  return {reply.result, std::move(reply.message)};
}

}  // namespace

// The window is SDL's, and only the main thread may touch it: the game thread asks.
namespace screen_device {

Outcome Register() {
  return Ask(sdl::Request::kRegisterDriver);
}

Outcome Open() {
  Outcome outcome = Ask(sdl::Request::kOpen);
  // Key sources hear of a window only once it has really opened; a failed open tells them nothing.
  if (outcome.result == 0) key_sources::WindowOpened();
  return outcome;
}

void Close() {
  Ask(sdl::Request::kClose);
  key_sources::WindowClosed();
}

}  // namespace screen_device

namespace sdl {

Reply Serve(Request request, Window& window) {
  switch (request) {
    case Request::kRegisterDriver:
      if (StartVideo() == 0) return {};
      ExplainMissingSession();
      return {screen_device::kDriverUnavailable, SDL_GetError()};
    case Request::kOpen:
      if (window.Open() == 0) return {};
      return {screen_device::kScreenUnavailable, SDL_GetError()};
    case Request::kClose:
      window.Close();
      return {};
  }
  return {};
}

}  // namespace sdl
