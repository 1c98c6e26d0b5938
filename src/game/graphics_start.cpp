/*
 * Opens the graphics screen and sets its drawing style, or ends the process with exit code 1.
 */
#include "game/graphics_start.h"

#include <string>

#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/process.h"
#include "platform/screen.h"

void OpenGraphics() {
  graphics::Open();
  if (graphics::Result() != 0) process::Exit(1);
  screen::SetLineWidth(3);
  screen::SetTextScale(2);
}

// StartUp passes "EGA/VGA", so the line reads "EGA/VGA: " followed by the message for the current
// graphics result.
void GraphicsFailure(std::string_view driver_name) {
  std::string line(driver_name);
  line += ": ";
  line += graphics::ErrorMessage(graphics::Result());
  console::Write(line);
  console::EndLine();
  process::Exit(1);
}
