// A private X server (Xvfb) for one test, and what the test does on it: find the game's window,
// take screenshots, type real key events (xdotool, through the XTEST extension) and ask the
// window to close as a window manager's close button does.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// A screenshot of a window: 0xRRGGBB per pixel, row by row.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t At(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

class XDisplay {
 public:
  // Starts Xvfb on the first free display number with a screen of this size.
  XDisplay(int width, int height);
  ~XDisplay();
  XDisplay(const XDisplay&) = delete;
  XDisplay& operator=(const XDisplay&) = delete;

  static bool Available();

  // ":N", for DISPLAY.
  const std::string& Name() const { return name_; }

  // The game's window (titled "QUINTAR"), once it is mapped.
  std::optional<unsigned long> WaitForWindow(std::chrono::milliseconds timeout);
  std::optional<Image> Screenshot(unsigned long window);
  // Where the window is on the screen and how big, for failure messages.
  std::string Geometry(unsigned long window);

  // Gives the window the keyboard focus, then presses and releases the keys (xdotool key names,
  // e.g. "Left", "space", "8").
  bool Keys(unsigned long window, const std::vector<std::string>& keys, int delay_ms = 12);
  // WM_DELETE_WINDOW, the close button's request.
  void RequestClose(unsigned long window);

 private:
  pid_t server_ = -1;
  std::string name_;
  void* display_ = nullptr;  // Display*
};

}  // namespace e2e
