// The page's presenter: at every frame the browser paints, it asks whether the screen changed,
// and takes its picture in the canvas's colours when it did.
#include <emscripten.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/screen.h"
#include "platform/shared/palette.h"

namespace {

struct Presenter {
  std::uint64_t seen = 0;
  screen::Pixels pixels{};
  std::vector<std::uint32_t> rgba = std::vector<std::uint32_t>(screen::kWidth * screen::kHeight);
};

Presenter& ThePresenter() {
  static Presenter& presenter = *new Presenter;
  return presenter;
}

}  // namespace

extern "C" {

// A number that grows with every change of the screen.
EMSCRIPTEN_KEEPALIVE double quintar_screen_changes() {
  return static_cast<double>(screen::ChangeCount());
}

// The screen's picture as image data (640 x 480 x 4 bytes) when it changed since the last call,
// else null.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* quintar_screen_picture() {
  Presenter& p = ThePresenter();
  if (!screen::CopyIfChanged(p.seen, p.pixels)) return nullptr;
  palette::ToRgba(p.pixels, p.rgba);
  return p.rgba.data();
}
}
