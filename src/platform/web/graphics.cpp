#include "platform/graphics.h"

#include <array>
#include <string>
#include <utility>

#include "platform/console/console_session.h"
#include "platform/screen.h"
#include "platform/web/page.h"

namespace {

constexpr int kNoScreen = -2;       // the page cannot draw (no 2D canvas)
constexpr int kNotRegistered = -3;  // the screen was opened without its driver

struct GraphicsState {
  int result = 0;
  bool registered = false;
  bool open = false;
  std::string message;  // the text of the last failure
};

GraphicsState& TheGraphics() {
  static GraphicsState graphics;
  return graphics;
}

}  // namespace

namespace graphics {

int RegisterDriver() {
  GraphicsState& g = TheGraphics();
  std::array<char, 256> message{};
  g.registered = quintar_page_screen_available(message.data(), message.size()) != 0;
  g.result = g.registered ? 0 : kNoScreen;
  if (!g.registered) g.message = message.data();
  return g.result;
}

void Open() {
  screen::Reset();
  GraphicsState& g = TheGraphics();
  if (!g.registered) {
    g.result = kNotRegistered;
    g.message = "The display driver is not registered";
    return;
  }
  quintar_page_show_screen(1);
  g.open = true;
}

int Result() {
  return std::exchange(TheGraphics().result, 0);
}

std::string ErrorMessage(int code) {
  if (code == 0) return "No error";
  return TheGraphics().message;
}

void Close() {
  GraphicsState& g = TheGraphics();
  if (!g.open) return;
  quintar_page_show_screen(0);
  g.open = false;
  console_session::FreshLine();
}

}  // namespace graphics
