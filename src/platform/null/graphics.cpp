// A screen that opens and shows nobody: the framebuffer is drawn on, nothing presents it.
#include "platform/graphics.h"

namespace graphics {

int RegisterDriver() {
  return 0;
}

void Open() {}

int Result() {
  return 0;
}

std::string ErrorMessage(int) {
  return {};
}

void Close() {}

}  // namespace graphics
