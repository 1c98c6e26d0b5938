#include "platform/graphics.h"

#include <map>
#include <string>
#include <utility>

#include "platform/player/console/console_session.h"
#include "platform/player/interactive/screen_device.h"
#include "platform/quit.h"
#include "platform/screen.h"

namespace {

// Game thread only.
struct GraphicsState {
  int result = 0;
  bool registered = false;
  bool open = false;
  std::map<int, std::string> messages;  // the text of each failure seen
};

GraphicsState& TheGraphics() {
  static GraphicsState graphics;
  return graphics;
}

int Remember(const screen_device::Outcome& outcome) {
  GraphicsState& g = TheGraphics();
  g.result = outcome.result;
  if (outcome.result != 0) g.messages[outcome.result] = outcome.message;
  return outcome.result;
}

}  // namespace

namespace graphics {

int RegisterDriver() {
  const int result = Remember(screen_device::Register());
  TheGraphics().registered = result == 0;
  return result;
}

void Open() {
  screen::Reset();
  GraphicsState& g = TheGraphics();
  if (!g.registered) {
    Remember({screen_device::kScreenUnavailable, "The display driver is not registered"});
    return;
  }
  g.open = Remember(screen_device::Open()) == 0;
  // A screen that cannot be made because the player has gone meanwhile (the display lost before
  // the window came) is that quit, not a failure of the screen.
  if (!g.open) quit::ThrowIfRequested();
}

int Result() {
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
  if (!g.open) return;
  screen_device::Close();
  g.open = false;
  console_session::FreshLine();
}

}  // namespace graphics
