#include "platform/desktop/sdl/window.h"

// The icon's pixels, written by the build from the menus' picture.
#include <window_icon_pixels.h>

#include <cstdint>
#include <span>

#include "platform/desktop/sdl/renderer.h"
#include "platform/desktop/sdl/x11_connection_loss.h"
#include "platform/desktop/sdl/x11_events.h"
#include "platform/desktop/sdl/x11_frame_extents.h"
#include "platform/desktop/sdl/x11_full_screen.h"
#include "platform/desktop/sdl/x11_window_loss.h"
#include "platform/shared/letterbox.h"
#include "platform/shared/palette.h"

namespace sdl {
namespace {

constexpr int kFallbackRefreshHz = 60;

}  // namespace

Window::Window() : pixels_(std::make_unique<screen::Pixels>()) {}

Window::~Window() {
  Close();
}

int Window::Open() {
  if (IsOpen()) return 0;
  // The desktop without its panels: on X, SDL reads the window manager's _NET_WORKAREA.
  SDL_Rect desktop{0, 0, screen::kWidth, screen::kHeight};
  SDL_GetDisplayUsableBounds(0, &desktop);
  const int scale = letterbox::FittingScale(desktop.w, desktop.h);
  // Hidden until its renderer is made: SDL replaces the window by a new one when the renderer
  // needs another kind, and the player should see only the window that stays.
  window_ = SDL_CreateWindow("QUINTAR", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             screen::kWidth * scale, screen::kHeight * scale,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (window_ == nullptr) return -1;
  // A connection lost while the window was made leaves SDL nothing it can draw on.
  if (X11ConnectionLost()) {
    Close();
    return -1;
  }
  const auto frame = X11FrameExtents(window_);
  if (frame) FitFrame(desktop, *frame);
  QuitWhenX11ConnectionIsLost(window_);
  if (DrawsIntoItsSurface()) surface_ = WindowSurface::Of(window_);
  if (surface_ == nullptr && !MakeRenderer()) {
    Close();
    return -1;
  }
  ShowTheIcon();
  WatchX11Window(window_);
  SDL_ShowWindow(window_);
  if (!frame) {
    if (const auto shown = X11FrameOfShownWindow(window_)) FitFrame(desktop, *shown);
  }
  FindRefreshRate();
  SDL_StartTextInput();
  // The count only grows, so this value differs from every count to come: the first present
  // shows the screen as it is now.
  seen_change_ = screen::ChangeCount() - 1;
  repaint_ = true;
  return 0;
}

bool Window::MakeRenderer() {
  // Without vsync: where it is honoured it blocks the main loop in the present, and where it is
  // not it may spin; the frame loop paces the presents itself.
  renderer_ = CreateRenderer(window_);
  if (renderer_ != nullptr) {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                 screen::kWidth, screen::kHeight);
  }
  return texture_ != nullptr && SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest) == 0;
}

void Window::Close() {
  surface_.reset();
  // The window went with the X server's connection: destroying it would wait for the server's
  // answer for ever.
  if (X11ConnectionLost()) {
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    return;
  }
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) {
    AnswerForLostX11Window();
    SDL_DestroyWindow(window_);
  }
  StopWatchingX11Window();
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
}

void Window::HandleWindowEvent(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      repaint_ = true;
      break;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      FindRefreshRate();
      repaint_ = true;
      break;
    default:
      break;
  }
}

void Window::Repaint() {
  repaint_ = true;
}

void Window::ToggleFullScreen() {
  // On X the window manager's answer, if any, comes as a size change, which repaints.
  if (ToggleX11FullScreen(window_)) return;
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  repaint_ = true;
}

bool Window::DrawnByTheCpu() const {
  if (surface_ != nullptr) return true;
  SDL_RendererInfo info;
  return renderer_ != nullptr && SDL_GetRendererInfo(renderer_, &info) == 0 &&
         (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

bool Window::NeedsPresent() const {
  return repaint_ || screen::ChangeCount() != seen_change_;
}

int Window::EventDescriptor() const {
  return X11EventDescriptor(window_);
}

bool Window::EventsQueued() const {
  return SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE || X11EventsQueued(window_);
}

bool Window::PresentIfChanged() {
  const bool changed = screen::CopyIfChanged(seen_change_, *pixels_);
  if (!changed && !repaint_) return false;
  const bool repaint = repaint_;
  repaint_ = false;
  if (surface_ != nullptr) {
    surface_->Show(*pixels_, repaint);
  } else {
    PresentThroughTheRenderer();
  }
  return true;
}

void Window::PresentThroughTheRenderer() {
  void* texels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, nullptr, &texels, &pitch) == 0) {
    const auto row_stride = static_cast<std::size_t>(pitch) / sizeof(std::uint32_t);
    palette::ToArgb(*pixels_,
                    std::span(static_cast<std::uint32_t*>(texels), row_stride * screen::kHeight),
                    row_stride);
    SDL_UnlockTexture(texture_);
  }
  int output_width = 0;
  int output_height = 0;
  SDL_GetRendererOutputSize(renderer_, &output_width, &output_height);
  const letterbox::Rect box = letterbox::Letterbox(output_width, output_height);
  const SDL_Rect target{box.x, box.y, box.w, box.h};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  SDL_RenderPresent(renderer_);
}

void Window::FitFrame(const SDL_Rect& desktop, const FrameExtents& frame) {
  const int framed = letterbox::FittingScale(desktop.w - frame.left - frame.right,
                                             desktop.h - frame.top - frame.bottom);
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  if (width == screen::kWidth * framed && height == screen::kHeight * framed) return;
  SDL_SetWindowSize(window_, screen::kWidth * framed, screen::kHeight * framed);
  SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
}

void Window::ShowTheIcon() {
  // SDL copies the pixels (on X into _NET_WM_ICON) and keeps nothing of the surface.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<std::uint32_t*>(window_icon::kArgb), window_icon::kSize, window_icon::kSize, 32,
      window_icon::kSize * static_cast<int>(sizeof(std::uint32_t)), SDL_PIXELFORMAT_ARGB8888);
  if (icon == nullptr) return;  // a window without its icon still plays
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

void Window::FindRefreshRate() {
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  const bool known =
      display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0;
  refresh_hz_ = known ? mode.refresh_rate : kFallbackRefreshHz;
}

}  // namespace sdl
