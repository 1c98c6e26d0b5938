// The graphics screen: opening it only resets the shared framebuffer; failures on request.
#include "platform/graphics.h"

#include <utility>

#include "headless/controls.h"
#include "headless/watched.h"
#include "platform/screen.h"

using headless::TheWatched;

namespace headless {

void FailDriverRegistration(int code, std::string message) {
  TheWatched().driver_error = code;
  TheWatched().driver_message = std::move(message);
}

void FailOpen(int code) {
  TheWatched().open_error = code;
}

bool GraphicsOpen() {
  return TheWatched().graphics_open;
}

int GraphicsOpens() {
  return TheWatched().graphics_opens;
}

}  // namespace headless

namespace graphics {

int RegisterDriver() {
  // The code goes to the caller and also stays behind for Result; a success stores 0 over an
  // earlier error.
  TheWatched().result = TheWatched().driver_error;
  return TheWatched().driver_error;
}

void Open() {
  headless::Watched& m = TheWatched();
  ++m.graphics_opens;
  m.result = m.open_error;
  // A refused opening has been counted by now, but leaves the framebuffer and the open flag as
  // they were.
  if (m.open_error != 0) return;
  m.graphics_open = true;
  screen::Reset();
}

int Result() {
  const int result = TheWatched().result;
  // Reading clears the code: after a failed opening the first call gives the error, the second 0.
  TheWatched().result = 0;
  return result;
}

std::string ErrorMessage(int code) {
  if (code == 0) return "No error";
  // An opening error with the same number as the driver's gets the driver's message too.
  if (code == TheWatched().driver_error) return TheWatched().driver_message;
  return "Graphics error " + std::to_string(code);
}

void Close() {
  TheWatched().graphics_open = false;
}

}  // namespace graphics
