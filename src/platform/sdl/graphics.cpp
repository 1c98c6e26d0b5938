/*
 * Carries the game's graphics calls from the game thread to the main thread, where Serve starts
 * SDL video and opens or closes the window. For registering and opening, Remember stores the
 * reply's code and message for Result and ErrorMessage; that state stays on the game thread and so
 * has no lock. Open fails unless SDL video already runs, which RegisterDriver sees to.
 */
#include "platform/graphics.h"

#include <SDL.h>

#include <map>
#include <string>
#include <utility>

#include "platform/console/console_session.h"
#include "platform/screen.h"
#include "platform/sdl/graphics_service.h"
#include "platform/sdl/main_thread.h"
#include "platform/sdl/quiet_stderr.h"
#include "platform/sdl/session_hint.h"
#include "platform/sdl/video_drivers.h"
#include "platform/system/key_sources.h"

namespace {

constexpr int kVideoUnavailable = -2;   // SDL video would not start
constexpr int kWindowUnavailable = -3;  // the window could not be made

// Game thread only.
struct GraphicsState {
  int result = 0;
  bool open = false;
  std::map<int, std::string> messages;  // the text of each failure seen
};

GraphicsState& TheGraphics() {
  static GraphicsState graphics;
  return graphics;
}

int StartVideo() {
  // Registering twice succeeds without starting SDL video again.
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) return 0;
  // SDL_VIDEODRIVER, when set, still decides.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, sdl::VisibleVideoDrivers().c_str());
  // Lives until the return, so it spans SDL's start-up.
  sdl::QuietStderr quiet;
  return SDL_InitSubSystem(SDL_INIT_VIDEO);
}

int Remember(const sdl::Reply& reply) {
  GraphicsState& g = TheGraphics();
  g.result = reply.result;
  // Success resets the result but keeps old messages, so ErrorMessage(-3) still gives the latest
  // text for that code.
  if (reply.result != 0) g.messages[reply.result] = reply.message;
  return reply.result;
}

}  // namespace

namespace graphics {

int RegisterDriver() {
  return Remember(sdl::AskMainThread(sdl::Request::kRegisterDriver));
}

void Open() {
  screen::Reset();
  TheGraphics().open = Remember(sdl::AskMainThread(sdl::Request::kOpen)) == 0;
  if (TheGraphics().open) key_sources::WindowOpened();
}

int Result() {
  // Reading clears the code: after a failed Open the first call gives -3, the next 0.
  return std::exchange(TheGraphics().result, 0);
}

std::string ErrorMessage(int code) {
  if (code == 0) return "No error";
  const auto& messages = TheGraphics().messages;
  if (const auto found = messages.find(code); found != messages.end()) return found->second;
  return "Graphics error " + std::to_string(code);
}

void Close() {
  GraphicsState& g = TheGraphics();
  // Without an open window the main thread is asked nothing and no fresh line is started.
  if (!g.open) return;
  sdl::AskMainThread(sdl::Request::kClose);
  g.open = false;
  key_sources::WindowClosed();
  console_session::FreshLine();
}

}  // namespace graphics

namespace sdl {

Reply Serve(Request request, Window& window) {
  switch (request) {
    case Request::kRegisterDriver:
      if (StartVideo() == 0) return {};
      ExplainMissingSession();
      return {kVideoUnavailable, SDL_GetError()};
    case Request::kOpen:
      if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return {kWindowUnavailable, "The display driver is not registered"};
      }
      if (window.Open() == 0) return {};
      return {kWindowUnavailable, SDL_GetError()};
    case Request::kClose:
      window.Close();
      return {};
  }
  return {};
}

}  // namespace sdl
