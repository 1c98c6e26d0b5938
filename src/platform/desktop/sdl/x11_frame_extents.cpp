/*
 * Finds the four widths of a window's frame by one of two routes. Before the window is shown, a
 * request goes to the window manager and the extents property is polled for the answer. Once it is
 * shown, the same property is polled without a request, and failing that the frame is measured
 * from the window tree. Either route may block its caller for about 300 ms, and both give nothing
 * when no answer can be had.
 */
#include "platform/desktop/sdl/x11_frame_extents.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/desktop/sdl/x11_property.h"
#include "platform/desktop/sdl/x11_window_info.h"

namespace sdl {
namespace {

// A window manager answers at once; one that has not after this never will.
constexpr auto kAnswerWait = std::chrono::milliseconds(300);
constexpr auto kLookAgain = std::chrono::milliseconds(5);
// Atoms past this many are not read, so a feature listed beyond them counts as not offered.
constexpr long kSupportedAtMost = 1024;

bool WindowManagerOffers(Display* display, ::Window root, Atom request) {
  // True creates no atom: None means that no client has ever named it, so no window can carry the
  // property.
  const Atom supported = XInternAtom(display, "_NET_SUPPORTED", True);
  if (supported == None) return false;
  const std::vector<long> offered =
      X11Property32(display, root, supported, XA_ATOM, kSupportedAtMost);
  return std::ranges::find(offered, static_cast<long>(request)) != offered.end();
}

std::optional<FrameExtents> ExtentsSet(Display* display, ::Window window, Atom extents) {
  const std::vector<long> sides = X11Property32(display, window, extents, XA_CARDINAL, 4);
  // At most four items are read, so another size means a missing or short property, never a longer
  // one.
  if (sides.size() != 4) return std::nullopt;
  return FrameExtents{.left = static_cast<int>(sides[0]),
                      .right = static_cast<int>(sides[1]),
                      .top = static_cast<int>(sides[2]),
                      .bottom = static_cast<int>(sides[3])};
}

// The property's change event is SDL's to read, so the property itself is looked at until it is
// there.
std::optional<FrameExtents> WaitForExtents(Display* display, ::Window window, Atom extents) {
  const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
  // The first look comes before any sleep, so a property already there costs no wait.
  do {
    if (const auto frame = ExtentsSet(display, window, extents)) return frame;
    std::this_thread::sleep_for(kLookAgain);
  } while (std::chrono::steady_clock::now() < deadline);
  return std::nullopt;
}

// What the window manager's own window, the one it put the game's window in, adds around it: a
// frame as the screen shows it. Nothing where the game's window was not put in one.
std::optional<FrameExtents> FrameWindowAround(Display* display, ::Window window) {
  ::Window outer = window;
  for (;;) {
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    // The children are not used, but Xlib allocates the list on each round and it must be freed.
    if (XQueryTree(display, outer, &root, &parent, &children, &count) == 0) return std::nullopt;
    if (children != nullptr) XFree(children);
    // Climbs until the parent is the root, since a window manager may nest the window several
    // deep; outer is then the outermost window.
    if (parent == root || parent == 0) break;
    outer = parent;
  }
  XWindowAttributes frame{};
  XWindowAttributes inside{};
  int x = 0;
  int y = 0;
  ::Window child = 0;
  // An outer still equal to window means nobody put it in another one. The translation gives the
  // position of the window's top left corner inside outer.
  if (outer == window || XGetWindowAttributes(display, outer, &frame) == 0 ||
      XGetWindowAttributes(display, window, &inside) == 0 ||
      XTranslateCoordinates(display, window, outer, 0, 0, &x, &y, &child) == 0) {
    return std::nullopt;
  }
  // For a 1280 x 960 window at (5, 25) in an outer one of 1290 x 990: left 5, right 1290 - 5 -
  // 1280 = 5, top 25, bottom 990 - 25 - 960 = 5.
  return FrameExtents{.left = x,
                      .right = frame.width - x - inside.width,
                      .top = y,
                      .bottom = frame.height - y - inside.height};
}

}  // namespace

std::optional<FrameExtents> X11FrameExtents(SDL_Window* window) {
  const auto info = X11InfoOf(window);
  if (!info) return std::nullopt;
  Display* display = info->info.x11.display;
  const ::Window xwindow = info->info.x11.window;
  const ::Window root = DefaultRootWindow(display);
  const Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
  // Without this check, a session with no window manager would sit out the whole wait for nothing.
  if (!WindowManagerOffers(display, root, request)) return std::nullopt;
  X11SendToWindowManager(display, root, xwindow, request, {});
  return WaitForExtents(display, xwindow, XInternAtom(display, "_NET_FRAME_EXTENTS", False));
}

std::optional<FrameExtents> X11FrameOfShownWindow(SDL_Window* window) {
  const auto info = X11InfoOf(window);
  if (!info) return std::nullopt;
  Display* display = info->info.x11.display;
  const ::Window xwindow = info->info.x11.window;
  const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
  if (WindowManagerOffers(display, DefaultRootWindow(display), extents)) {
    if (const auto frame = WaitForExtents(display, xwindow, extents)) return frame;
  }
  return FrameWindowAround(display, xwindow);
}

}  // namespace sdl
