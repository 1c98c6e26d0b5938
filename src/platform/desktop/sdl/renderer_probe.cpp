#include "platform/desktop/sdl/renderer_probe.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string_view>

#include "platform/desktop/sdl/cpu_rasteriser.h"
#include "platform/desktop/sdl/graphics_devices.h"
#include "platform/desktop/sdl/video_drivers.h"

namespace sdl::renderer_probe {
namespace {

constexpr unsigned int kGlRenderer = 0x1F01;  // glGetString's name for the rasteriser
constexpr char kGraphicsCard = 'G';
constexpr char kCpu = 'C';
// Far longer than opening OpenGL takes even on a busy machine; the window waits this long at
// most.
constexpr int kAnswerMilliseconds = 3000;

struct Probe {
  pid_t child = -1;
  int answer_fd = -1;
  bool started = false;
};

Probe& TheProbe() {
  static Probe probe;
  return probe;
}

bool RendererDrawsOnTheCpu(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return true;
  const std::string_view driver = info.name;
  if (driver != "opengl" && driver != "opengles2") return driver == "software";
  using GetString = const unsigned char* (*)(unsigned int);
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  if (get_string == nullptr) return true;
  const unsigned char* name = get_string(kGlRenderer);
  return name == nullptr || IsCpuRasteriser(reinterpret_cast<const char*>(name));
}

// The child: opens SDL's accelerated renderer on a hidden window (no title, so nobody takes it
// for the game's), says who draws it, and ends without running anything of the game's exit.
[[noreturn]] void Answer(int answer_fd) {
  const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null >= 0) {
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
  }
  setpriority(PRIO_PROCESS, 0, 19);
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEODRIVER, VisibleVideoDrivers().c_str());
  char answer = kCpu;
  if (SDL_Init(SDL_INIT_VIDEO) == 0) {
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
    SDL_Renderer* renderer =
        window != nullptr ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    if (renderer != nullptr && !RendererDrawsOnTheCpu(renderer)) answer = kGraphicsCard;
  }
  [[maybe_unused]] const ssize_t written = write(answer_fd, &answer, 1);
  _exit(0);
}

}  // namespace

void Start() {
  Probe& probe = TheProbe();
  if (probe.started || SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr) return;
  probe.started = true;
  // The child's fork made every page the game then wrote at start a copy, and its OpenGL took
  // 50-160 ms of a core: not worth it where its answer is known.
  if (!HasGraphicsDevice()) return;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) != 0) return;
  probe.child = fork();
  if (probe.child == 0) {
    close(ends[0]);
    Answer(ends[1]);
  }
  close(ends[1]);
  if (probe.child < 0) {
    close(ends[0]);
    return;
  }
  probe.answer_fd = ends[0];
}

bool GraphicsCardDraws() {
  Start();
  Probe& probe = TheProbe();
  if (probe.answer_fd < 0) return false;
  char answer = kCpu;
  pollfd ready{probe.answer_fd, POLLIN, 0};
  const bool answered =
      poll(&ready, 1, kAnswerMilliseconds) == 1 && read(probe.answer_fd, &answer, 1) == 1;
  close(probe.answer_fd);
  probe.answer_fd = -1;
  if (!answered) kill(probe.child, SIGKILL);
  waitpid(probe.child, nullptr, 0);
  return answer == kGraphicsCard;
}

}  // namespace sdl::renderer_probe
