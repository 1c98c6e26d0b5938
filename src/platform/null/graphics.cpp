// A screen that opens cleared and shows nobody: the framebuffer is drawn on, nothing presents it.
#include "platform/graphics.h"

#include "platform/screen.h"

namespace graphics {

int RegisterDriver() {
  return 0;
}

void Open() {
  screen::Reset();
}

int Result() {
  return 0;
}

std::string ErrorMessage(int) {
  return {};
}

void Close() {}

}  // namespace graphics
