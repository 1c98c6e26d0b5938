// The graphics screen: opening it only resets the shared framebuffer; failures on request.
#include "platform/graphics.h"

#include <utility>

#include "platform/headless/machine.h"
#include "platform/screen.h"

using headless::TheMachine;

namespace headless {

// `code` does double duty: RegisterDriver returns it, and ErrorMessage recognises it to give back
// `message`. A code of 0 lets registration succeed again.
void FailDriverRegistration(int code, std::string message) {
  TheMachine().driver_error = code;
  TheMachine().driver_message = std::move(message);
}

void FailOpen(int code) {
  TheMachine().open_error = code;
}

bool GraphicsOpen() {
  return TheMachine().graphics_open;
}

int GraphicsOpens() {
  return TheMachine().graphics_opens;
}

}  // namespace headless

namespace graphics {

int RegisterDriver() {
  TheMachine().result = TheMachine().driver_error;
  return TheMachine().driver_error;
}

void Open() {
  headless::Machine& m = TheMachine();
  // Counted before the error check, so GraphicsOpens includes attempts that fail. A failed attempt
  // leaves the framebuffer and graphics_open as they were.
  ++m.graphics_opens;
  m.result = m.open_error;
  if (m.open_error != 0) return;
  m.graphics_open = true;
  screen::Reset();
}

int Result() {
  const int result = TheMachine().result;
  TheMachine().result = 0;
  return result;
}

std::string ErrorMessage(int code) {
  // Must come first: driver_error is 0 while no failure is set, so the next test would match code
  // 0 and return the driver's message instead.
  if (code == 0) return "No error";
  if (code == TheMachine().driver_error) return TheMachine().driver_message;
  return "Graphics error " + std::to_string(code);
}

void Close() {
  TheMachine().graphics_open = false;
}

}  // namespace graphics
