// A private X server (Xvfb) for one test, and what the test does on it: find the game's window,
// take screenshots, type real key events (xdotool, through the XTEST extension), resize the
// window and ask it to close as a window manager's close button does. Bare, as a kiosk has it,
// unless the test starts one of the window managers of Debian's desktops on it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

// None: a bare X session. Xfwm4 keeps its settings in xfconf, which it reaches over D-Bus: it
// runs in a D-Bus session of its own, its compositor on as it starts by default (drawing through
// XRender, no GPU needed), which changes the events a window's end meets.
enum class WindowManager { kNone, kOpenbox, kXfwm4, kFluxbox };

// The program's name, "none" for none.
const char* NameOf(WindowManager window_manager);

// Each window manager the window's tests run under, with its name in the tests' names.
struct WindowManagerCase {
  const char* name;
  WindowManager manager;
};
// As a failure report names it.
inline void PrintTo(const WindowManagerCase& test, std::ostream* out) {
  *out << test.name;
}
inline constexpr WindowManagerCase kWindowManagers[] = {{"Openbox", WindowManager::kOpenbox},
                                                        {"Xfwm4", WindowManager::kXfwm4},
                                                        {"Fluxbox", WindowManager::kFluxbox}};

// A screenshot of a window: 0xRRGGBB per pixel, row by row.
struct WindowRect {
  int x = 0;  // on the screen
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const WindowRect&) const = default;
};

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
  static bool WindowManagerAvailable(WindowManager window_manager);
  static bool WaylandCompositorAvailable();
  static bool XwaylandAvailable();

  // Starts the window manager on the display, its settings and files in `home`, and waits until
  // it manages windows. It ends with the display, and every process it started with it.
  void StartWindowManager(WindowManager window_manager, const std::string& home);

  // Starts weston nested on the display, drawing on the processor as a machine without a GPU
  // does: a Wayland desktop in a window as large as the screen. It listens on `socket` in
  // `runtime_directory` (XDG_RUNTIME_DIR, private to the test) and ends with the display; returns
  // once its socket is there. With `xwayland` it runs an X server for X programs too (Xwayland,
  // started at the first connection to it) and is their window manager: its display's name is
  // returned then, else an empty one.
  std::string StartWaylandCompositor(const std::string& runtime_directory,
                                     const std::string& socket, bool xwayland);
  // Another connection to the X server of this name, for the same work on its windows; the
  // server is not this object's to end.
  static std::unique_ptr<XDisplay> Connect(const std::string& name);
  // The Wayland desktop's window on this display, as the screen shows it.
  std::optional<Image> WaylandDesktopScreenshot();

  // ":N", for DISPLAY.
  const std::string& Name() const { return name_; }

  // The screen's root window, which holds the desktop's properties (_NET_WORKAREA).
  unsigned long Root() const;
  // The game's window (titled "QUINTAR"), once it is mapped.
  std::optional<unsigned long> WaitForWindow(std::chrono::milliseconds timeout);
  std::optional<Image> Screenshot(unsigned long window);
  std::optional<WindowRect> RectOf(unsigned long window);
  // The window manager's window that holds it (its frame), or the window itself where nothing
  // framed it; of a frame with an alpha channel (weston's, which casts a shadow), only its opaque
  // part, as the player sees it.
  std::optional<WindowRect> FrameRectOf(unsigned long window);
  // A property of 32-bit numbers of the window (CARDINAL, as _NET_FRAME_EXTENTS and _NET_WM_ICON
  // are), empty when it has none.
  std::vector<long> Cardinals(unsigned long window, const std::string& property);
  // WM_CLASS: the window's instance and class names.
  std::optional<std::pair<std::string, std::string>> ClassOf(unsigned long window);
  // Where the window is on the screen and how big, for failure messages.
  std::string Geometry(unsigned long window);
  // Asks for a new size of the window's inside, as a player dragging its corner does.
  void Resize(unsigned long window, int width, int height);

  // Gives the window the keyboard focus, then presses and releases the keys (xdotool key names,
  // e.g. "Left", "space", "8").
  bool Keys(unsigned long window, const std::vector<std::string>& keys, int delay_ms = 12);
  // WM_DELETE_WINDOW, the close button's request.
  void RequestClose(unsigned long window);
  // Another client destroys the window, as `xdotool windowclose` does.
  void DestroyWindow(unsigned long window);
  // The server drops the connection of the window's program, as xkill does.
  bool KillClientOf(unsigned long window);
  // The server ends, and with it every connection to it; nothing more can be done on it.
  void EndServer();

 private:
  pid_t server_ = -1;
  pid_t window_manager_ = -1;
  pid_t compositor_ = -1;
  std::string name_;
  int width_ = 0;
  int height_ = 0;
  void* display_ = nullptr;  // Display*

  explicit XDisplay(const std::string& name);
  void EndWindowManager();
};

}  // namespace e2e
