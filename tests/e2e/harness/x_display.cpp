/*
 * Starts an Xvfb server, or joins a display that already runs, and lets a test find, inspect,
 * photograph and drive the windows on it. Xlib requests over the connection in display_ do most of
 * the work, while key presses and the killing of a client run xdotool as a child that is given the
 * display's name. The server, window manager and compositor are children in process groups of
 * their own; their ids stay in server_, window_manager_ and compositor_ until End stops the group
 * and puts -1 back. The display must exist before the other two start, and the destructor ends
 * them before it closes the connection and stops the server.
 */
#include "x_display.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace e2e {
namespace {

Display* AsDisplay(void* display) {
  return static_cast<Display*>(display);
}

// A window that went away between two calls is no failure of the test's X connection.
int IgnoreErrors(Display*, XErrorEvent*) {
  // Xlib's default handler would print the error and exit the program. With this one the failed
  // call returns, and callers go by its result, such as a zero status or a null image.
  return 0;
}

// Looks in three fixed directories and does not read PATH.
bool ExecutableOnPath(const std::string& name) {
  for (const char* directory : {"/usr/bin", "/usr/local/bin", "/bin"}) {
    if (::access((std::string(directory) + "/" + name).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// Depth first, the window itself before its children, since a window manager may put the game's
// window inside a frame. An unviewable window cannot match, but its children are still searched.
std::optional<Window> FindNamed(Display* display, Window window, const char* title) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) != 0 &&
      attributes.map_state == IsViewable) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) != 0 && name != nullptr) {
      const bool match = std::strcmp(name, title) == 0;
      XFree(name);
      if (match) return window;
    }
  }
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  // A window that is gone by now ends only its own branch; the caller goes on with the next
  // sibling.
  if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return std::nullopt;
  std::optional<Window> found;
  for (unsigned int i = 0; i < count && !found; ++i) found = FindNamed(display, children[i], title);
  if (children != nullptr) XFree(children);
  return found;
}

// Starts a program on the path with exactly this environment, in a process group of its own
// that holds whatever it starts in turn; its output thrown away when `quiet`. -1 when it cannot
// start.
pid_t Spawn(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
            bool quiet) {
  // posix_spawn takes arrays of writable strings that end in a null pointer. The copies own the
  // characters, so they must not change once their pointers are collected.
  std::vector<std::string> variables = environment;
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::vector<std::string> copy = arguments;
  std::vector<char*> argv;
  for (std::string& argument : copy) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // These run in the child only: descriptors 1 and 2 are its standard output and error.
  if (quiet) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  // Group 0 means a new group whose id is the child's own pid, which is what lets End signal the
  // whole group as -process.
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t pid = -1;
  // The result is an error number, not -1 with errno. The program is looked up through this
  // process's PATH, so the environment handed over need not hold one.
  const int spawned =
      ::posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

// Waits for the program without a time limit and gives its exit status, or -1 when it did not
// start or was ended by a signal. DISPLAY is the only variable it gets.
int Run(const std::vector<std::string>& arguments, const std::string& display) {
  const pid_t pid = Spawn(arguments, {"DISPLAY=" + display}, false);
  if (pid < 0) return -1;
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The program and everything it started (a D-Bus session's daemons, a compositor's X server).
// A server that takes SIGTERM while it is still starting up may never act on it: after a grace
// period the group is killed, so that a test's end cannot wait on it for minutes.
void End(pid_t& process, int signal = SIGTERM) {
  // Neither value may reach kill: -1 negated would name process 1, and 0 would signal this
  // program's own group.
  if (process <= 0) return;
  ::kill(-process, signal);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // 0 means the child still runs. Its pid, once it is reaped, or -1, when there is no such child,
  // ends the wait. Only the group's leader is waited for.
  while (::waitpid(process, nullptr, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(-process, SIGKILL);
      ::waitpid(process, nullptr, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Written through the reference, so that a second End on the same field does nothing, as when
  // the destructor follows EndServer.
  process = -1;
}

// The window manager's sign that it runs: the root window names a window of its own.
bool WindowManagerRuns(Display* display) {
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* value = nullptr;
  // The call succeeds even when the property is missing and then reports type None, so the type
  // and count decide.
  const bool read =
      XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                         &format, &count, &remaining, &value) == Success;
  if (value != nullptr) XFree(value);
  return read && type == XA_WINDOW && count == 1;
}

}  // namespace

bool XDisplay::Available() {
  return ExecutableOnPath("Xvfb") && ExecutableOnPath("xdotool");
}

// The name serves both as the program to run and in error messages; for kNone it is never run.
const char* NameOf(WindowManager window_manager) {
  switch (window_manager) {
    case WindowManager::kOpenbox:
      return "openbox";
    case WindowManager::kXfwm4:
      return "xfwm4";
    case WindowManager::kFluxbox:
      return "fluxbox";
    case WindowManager::kNone:
      break;
  }
  return "none";
}

bool XDisplay::WindowManagerAvailable(WindowManager window_manager) {
  // StartWindowManager runs xfwm4 inside dbus-run-session, so both programs are needed.
  if (window_manager == WindowManager::kXfwm4 && !ExecutableOnPath("dbus-run-session")) {
    return false;
  }
  return window_manager == WindowManager::kNone || ExecutableOnPath(NameOf(window_manager));
}

bool XDisplay::WaylandCompositorAvailable() {
  return ExecutableOnPath("weston");
}

// weston starts Xwayland itself, so one without the other is of no use.
bool XDisplay::XwaylandAvailable() {
  return WaylandCompositorAvailable() && ExecutableOnPath("Xwayland");
}

XDisplay::XDisplay(int width, int height) : width_(width), height_(height) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) throw std::runtime_error("no pipe");
  ::fcntl(pipe_fds[0], F_SETFD, FD_CLOEXEC);
  // Only the read end is closed on exec. The write end stays open in the server, which is told its
  // descriptor number here.
  const std::string fd = std::to_string(pipe_fds[1]);
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  // Spawn passes on nothing by itself, so the server gets this program's whole environment by
  // copy.
  std::vector<std::string> environment;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    environment.emplace_back(*variable);
  }
  // With -displayfd the server picks a free display number and writes it to the pipe once it is
  // ready. With -noreset it does not start afresh when its last client leaves.
  server_ =
      Spawn({"Xvfb", "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp", "-noreset"},
            environment, true);
  ::close(pipe_fds[1]);
  // With the write end closed on this side, a server that dies ends the read with 0 bytes instead
  // of leaving the poll to run out.
  if (server_ < 0) {
    ::close(pipe_fds[0]);
    throw std::runtime_error("Xvfb did not start");
  }
  std::string number;
  pollfd wait{pipe_fds[0], POLLIN, 0};
  // The number may come in pieces, so reading goes on until the newline. The 15 seconds apply to
  // each wait, not to the whole.
  while (number.find('\n') == std::string::npos && ::poll(&wait, 1, 15000) > 0) {
    char buffer[16];
    const ssize_t got = ::read(pipe_fds[0], buffer, sizeof buffer);
    if (got <= 0) break;
    number.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipe_fds[0]);
  if (number.find('\n') == std::string::npos) throw std::runtime_error("Xvfb gave no display");
  // For example, "99" and a newline give ":99".
  name_ = ":" + number.substr(0, number.find('\n'));
  display_ = XOpenDisplay(name_.c_str());
  if (display_ == nullptr) throw std::runtime_error("cannot connect to " + name_);
  // Holds for the whole process, so also for connections made through Connect.
  XSetErrorHandler(IgnoreErrors);
}

// Joins a display that something else started, such as the Xwayland one whose name
// StartWaylandCompositor returns.
XDisplay::XDisplay(const std::string& name) : name_(name) {
  display_ = XOpenDisplay(name_.c_str());
  if (display_ == nullptr) throw std::runtime_error("cannot connect to " + name_);
}

// Never gives null: a failed connection throws from the constructor.
std::unique_ptr<XDisplay> XDisplay::Connect(const std::string& name) {
  return std::unique_ptr<XDisplay>(new XDisplay(name));
}

// The compositor and window manager are clients of the server and go first. The connection is
// closed before the server ends, as Xlib exits the program when it loses one.
XDisplay::~XDisplay() {
  End(compositor_);
  EndWindowManager();
  if (display_ != nullptr) XCloseDisplay(AsDisplay(display_));
  End(server_);
}

void XDisplay::EndWindowManager() {
  // Its orderly end leaves nothing a test needs and takes fluxbox five seconds.
  End(window_manager_, SIGKILL);
}

// Returns once the window manager has announced itself, so that windows opened afterwards are
// managed from the start. It sees `home` as its home directory, not the user's.
void XDisplay::StartWindowManager(WindowManager window_manager, const std::string& home) {
  if (window_manager == WindowManager::kNone) return;
  const std::string name = NameOf(window_manager);
  std::vector<std::string> command = {name};
  std::vector<std::string> environment = {"DISPLAY=" + name_, "HOME=" + home};
  if (window_manager == WindowManager::kXfwm4) {
    command = {"dbus-run-session", "--", name};
    // No accessibility bus, whose daemons would outlive the session.
    environment.emplace_back("NO_AT_BRIDGE=1");
  }
  window_manager_ = Spawn(command, environment, true);
  if (window_manager_ < 0) throw std::runtime_error(name + " did not start");
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (!WindowManagerRuns(AsDisplay(display_))) {
    if (std::chrono::steady_clock::now() >= deadline) {
      throw std::runtime_error(name + " did not take the display");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Gives the name of the Xwayland display, or an empty string when none was asked for. One deadline
// of 15 seconds covers both the socket and the display.
std::string XDisplay::StartWaylandCompositor(const std::string& runtime_directory,
                                             const std::string& socket, bool xwayland) {
  // Watched before the start, so that the socket's creation cannot be missed.
  const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (watch < 0 || ::inotify_add_watch(watch, runtime_directory.c_str(), IN_CREATE) < 0) {
    if (watch >= 0) ::close(watch);
    throw std::runtime_error("cannot watch " + runtime_directory);
  }
  // weston runs as a window on this X display, as large as its screen. It draws in software and
  // reads no configuration file.
  std::vector<std::string> command = {"weston",
                                      "--backend=x11-backend.so",
                                      "--use-pixman",
                                      "--no-config",
                                      "--socket=" + socket,
                                      "--width=" + std::to_string(width_),
                                      "--height=" + std::to_string(height_)};
  if (xwayland) command.emplace_back("--xwayland");
  compositor_ = Spawn(
      command,
      {"DISPLAY=" + name_, "XDG_RUNTIME_DIR=" + runtime_directory, "HOME=" + runtime_directory},
      true);
  if (compositor_ < 0) {
    ::close(watch);
    throw std::runtime_error("weston did not start");
  }
  const std::filesystem::path path = std::filesystem::path(runtime_directory) / socket;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  // A file that is already there brings no event, so it is looked for once directly.
  bool created = std::filesystem::exists(path);
  while (!created && std::chrono::steady_clock::now() < deadline) {
    pollfd wait{watch, POLLIN, 0};
    // Wakes every 100 ms at the latest, so that the deadline is checked even when nothing is
    // created.
    if (::poll(&wait, 1, 100) <= 0) continue;
    // The events are read in place, so the buffer needs their alignment.
    alignas(inotify_event) char buffer[4096];
    const ssize_t got = ::read(watch, buffer, sizeof buffer);
    for (ssize_t at = 0; at < got;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->len > 0 && socket == event->name) created = true;
      // Events vary in length: a 16-byte header, then `len` bytes of padded name. A name field of
      // 16 bytes puts the next event 32 bytes on.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  ::close(watch);
  if (!created) throw std::runtime_error("weston made no socket " + path.string());
  // weston draws the pointer where the X server has it, at first the middle of the screen, where
  // it may stand over a window: the top left corner is its panel's, which no window covers.
  XWarpPointer(AsDisplay(display_), None, DefaultRootWindow(AsDisplay(display_)), 0, 0, 0, 0, 0, 0);
  // Waits until the server has moved the pointer, not just until the request is sent.
  XSync(AsDisplay(display_), False);
  if (!xwayland) return {};
  // Weston takes the X display's number as X servers do, by its lock file, which holds its pid.
  while (std::chrono::steady_clock::now() < deadline) {
    for (int number = 0; number < 1000; ++number) {
      std::ifstream lock("/tmp/.X" + std::to_string(number) + "-lock");
      pid_t owner = 0;
      // A missing file fails the read, and another server's lock holds another pid. If
      // /tmp/.X1-lock holds weston's pid, the result is ":1".
      if (lock >> owner && owner == compositor_) return ":" + std::to_string(number);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  throw std::runtime_error("weston took no X display for Xwayland");
}

std::optional<Image> XDisplay::WaylandDesktopScreenshot() {
  Display* display = AsDisplay(display_);
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
    return std::nullopt;
  }
  // Only direct children of the root are looked at, so weston's window must not sit inside a
  // window manager's frame.
  std::optional<Window> desktop;
  for (unsigned int i = 0; i < count && !desktop; ++i) {
    XClassHint hint{};
    if (XGetClassHint(display, children[i], &hint) == 0) continue;
    if (hint.res_class != nullptr && std::strcmp(hint.res_class, "Weston Compositor") == 0) {
      desktop = children[i];
    }
    // Xlib allocates the two strings separately, and the caller frees each.
    if (hint.res_name != nullptr) XFree(hint.res_name);
    if (hint.res_class != nullptr) XFree(hint.res_class);
  }
  if (children != nullptr) XFree(children);
  if (!desktop) return std::nullopt;
  return Screenshot(*desktop);
}

unsigned long XDisplay::Root() const {
  return DefaultRootWindow(AsDisplay(display_));
}

// Looks every 20 ms for a viewable window with exactly this title. A timeout of zero gives nothing
// without looking.
std::optional<unsigned long> XDisplay::WaitForWindow(std::chrono::milliseconds timeout) {
  Display* display = AsDisplay(display_);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    if (const auto window = FindNamed(display, DefaultRootWindow(display), "QUINTAR")) {
      return *window;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return std::nullopt;
}

std::optional<Image> XDisplay::Screenshot(unsigned long window) {
  Display* display = AsDisplay(display_);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0) return std::nullopt;
  // The X server refuses this for a window that is not viewable or reaches past the screen's edge;
  // the result is then null.
  XImage* shot = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                           static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (shot == nullptr) return std::nullopt;
  Image image;
  image.width = attributes.width;
  image.height = attributes.height;
  image.pixels.resize(static_cast<std::size_t>(image.width) *
                      static_cast<std::size_t>(image.height));
  // Masks of 8 bits each on the 24-bit screen of Xvfb.
  const auto channel = [](unsigned long pixel, unsigned long mask) {
    // A mask of 0 has no set bit for the loop below to stop at. Otherwise the shift is the mask's
    // lowest set bit: with mask 0xFF00, pixel 0x123456 leaves 0x3400, and shifting by 8 gives
    // 0x34.
    if (mask == 0) return 0ul;
    int shift = 0;
    while (((mask >> shift) & 1ul) == 0) ++shift;
    return (pixel & mask) >> shift;
  };
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const unsigned long pixel = XGetPixel(shot, x, y);
      // Rows follow one another without padding: at width 640, x 3 and y 2 land at index 1283.
      // Each value is 0xRRGGBB, whatever the order of the server's masks.
      image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                   static_cast<std::size_t>(x)] =
          static_cast<std::uint32_t>((channel(pixel, shot->red_mask) << 16) |
                                     (channel(pixel, shot->green_mask) << 8) |
                                     channel(pixel, shot->blue_mask));
    }
  }
  XDestroyImage(shot);
  return image;
}

std::optional<WindowRect> XDisplay::RectOf(unsigned long window) {
  Display* display = AsDisplay(display_);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0) return std::nullopt;
  WindowRect rect{0, 0, attributes.width, attributes.height};
  Window child = 0;
  // The position in the attributes is relative to the parent, which may be a window manager's
  // frame, so the window's own corner is translated to the root's coordinates.
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &rect.x, &rect.y,
                        &child);
  return rect;
}

// The window with its decorations: climbs from parent to parent up to the direct child of the
// root. For a frame with an alpha channel, only the part that is drawn opaque counts.
std::optional<WindowRect> XDisplay::FrameRectOf(unsigned long window) {
  Display* display = AsDisplay(display_);
  Window outer = window;
  for (;;) {
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, outer, &root, &parent, &children, &count) == 0) return std::nullopt;
    if (children != nullptr) XFree(children);
    // The parent is 0 when the window asked about is the root itself.
    if (parent == root || parent == 0) break;
    outer = parent;
  }
  auto rect = RectOf(outer);
  XWindowAttributes attributes{};
  // A window without a frame, or a frame without 32-bit depth, is taken at its full size.
  if (!rect || outer == window || XGetWindowAttributes(display, outer, &attributes) == 0 ||
      attributes.depth != 32) {
    return rect;
  }
  XImage* shot = XGetImage(display, outer, 0, 0, static_cast<unsigned>(attributes.width),
                           static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (shot == nullptr) return std::nullopt;
  // The alpha bits are those that no colour uses: masks 0xFF0000, 0xFF00 and 0xFF leave
  // 0xFF000000. The last mask drops the upper half of a 64-bit long, which the inversion sets.
  const unsigned long alpha = ~(shot->red_mask | shot->green_mask | shot->blue_mask) & 0xFFFFFFFFul;
  // The bounds start inside out, so that the first opaque pixel sets all four; `right` still at -1
  // means there was none.
  int left = attributes.width;
  int right = -1;
  int top = attributes.height;
  int bottom = -1;
  for (int y = 0; y < attributes.height; ++y) {
    for (int x = 0; x < attributes.width; ++x) {
      // Half-transparent pixels, such as those of a soft shadow, do not count.
      if ((XGetPixel(shot, x, y) & alpha) != alpha) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  XDestroyImage(shot);
  if (right < 0) return std::nullopt;
  // Both ends are inclusive, hence the 1. A frame at x 100 that is opaque from column 10 to 209
  // gives x 110 and width 200.
  return WindowRect{rect->x + left, rect->y + top, right - left + 1, bottom - top + 1};
}

std::vector<long> XDisplay::Cardinals(unsigned long window, const std::string& property) {
  Display* display = AsDisplay(display_);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* value = nullptr;
  std::vector<long> numbers;
  // The length limit counts units of 4 bytes. A property that is missing or of another type gives
  // an empty list.
  if (XGetWindowProperty(display, window, XInternAtom(display, property.c_str(), False), 0,
                         1L << 20, False, XA_CARDINAL, &type, &format, &count, &remaining,
                         &value) == Success &&
      value != nullptr && type == XA_CARDINAL && format == 32) {
    // Xlib hands over 32-bit items as longs, which take 8 bytes each on 64-bit Linux, so they must
    // not be read as 32-bit integers.
    const long* items = reinterpret_cast<const long*>(value);
    numbers.assign(items, items + count);
  }
  if (value != nullptr) XFree(value);
  return numbers;
}

std::optional<std::pair<std::string, std::string>> XDisplay::ClassOf(unsigned long window) {
  XClassHint hint{};
  if (XGetClassHint(AsDisplay(display_), window, &hint) == 0) return std::nullopt;
  // Copied before the strings are freed. A name that is missing becomes empty, while a window with
  // no class at all gives nothing.
  std::pair<std::string, std::string> names{hint.res_name ? hint.res_name : "",
                                            hint.res_class ? hint.res_class : ""};
  if (hint.res_name != nullptr) XFree(hint.res_name);
  if (hint.res_class != nullptr) XFree(hint.res_class);
  return names;
}

// Reads like "640 x 480 at 10,20 on a screen of 1024 x 768".
std::string XDisplay::Geometry(unsigned long window) {
  Display* display = AsDisplay(display_);
  XWindowAttributes attributes{};
  const auto rect = RectOf(window);
  if (!rect || XGetWindowAttributes(display, window, &attributes) == 0) return "no window";
  return std::to_string(rect->width) + " x " + std::to_string(rect->height) + " at " +
         std::to_string(rect->x) + "," + std::to_string(rect->y) +
         (attributes.map_state == IsViewable ? "" : ", not viewable") + " on a screen of " +
         std::to_string(WidthOfScreen(attributes.screen)) + " x " +
         std::to_string(HeightOfScreen(attributes.screen));
}

void XDisplay::Resize(unsigned long window, int width, int height) {
  Display* display = AsDisplay(display_);
  XResizeWindow(display, window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  // Sends the request without waiting for its effect. A window manager may delay or change the
  // size, so a caller has to read it back.
  XFlush(display);
}

bool XDisplay::Keys(unsigned long window, const std::vector<std::string>& keys, int delay_ms) {
  Display* display = AsDisplay(display_);
  XRaiseWindow(display, window);
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  // xdotool is a client of its own, and its keys go to whichever window has the focus. The server
  // must have handled the change of focus before it starts.
  XSync(display, False);
  std::vector<std::string> arguments = {"xdotool", "key", "--delay", std::to_string(delay_ms)};
  // Each key is an argument of its own, with no shell between, so names need no quoting.
  arguments.insert(arguments.end(), keys.begin(), keys.end());
  return Run(arguments, name_) == 0;
}

// Asks the program to close the window, as a window manager's close button does; the program
// decides what happens.
void XDisplay::RequestClose(unsigned long window) {
  Display* display = AsDisplay(display_);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the event goes to the client that created the window.
  XSendEvent(display, window, False, NoEventMask, &event);
  XFlush(display);
}

// Removes the window from outside without asking its program, whose connection to the server stays
// open.
void XDisplay::DestroyWindow(unsigned long window) {
  Display* display = AsDisplay(display_);
  XDestroyWindow(display, window);
  XSync(display, False);
}

// Makes the server cut the connection of the program that owns the window, so that all its windows
// go, not just this one.
bool XDisplay::KillClientOf(unsigned long window) {
  return Run({"xdotool", "windowkill", std::to_string(window)}, name_) == 0;
}

void XDisplay::EndServer() {
  // Our own connection first: losing it would end this test program.
  EndWindowManager();
  if (display_ != nullptr) XCloseDisplay(AsDisplay(display_));
  // Keeps the destructor from closing the connection twice. Methods that use the connection must
  // not be called after this.
  display_ = nullptr;
  End(server_);
}

}  // namespace e2e
