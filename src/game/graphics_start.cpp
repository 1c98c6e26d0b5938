#include "game/graphics_start.h"

#include <string>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/process.h"
#include "platform/screen.h"

namespace {

// The driver's name and what the graphics calls say went wrong, on a line of its own; exit 1.
[[noreturn]] void StopWith(std::string_view driver_name, int result) {
  std::string line(driver_name);
  line += ": ";
  line += graphics::ErrorMessage(result);
  console::FreshLine();
  console::Write(line);
  console::EndLine();
  process::Exit(1);
}

}  // namespace

// A screen that cannot be opened says why in the terminal: the player would otherwise see the
// game end at the level prompt without a word.
void OpenGraphics() {
  graphics::Open();
  if (const int result = graphics::Result(); result != 0) StopWith("EGA/VGA", result);
  screen::SetLineWidth(3);
  screen::SetTextScale(2);
}

void GraphicsFailure(std::string_view driver_name) {
  StopWith(driver_name, graphics::Result());
}
