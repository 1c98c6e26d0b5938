// The game's window: the framebuffer shown at an integer scale in the EGA/VGA colours. Main
// thread only, like every SDL video call.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "platform/desktop/sdl/window_surface.h"
#include "platform/desktop/sdl/x11_frame_extents.h"
#include "platform/screen.h"

namespace sdl {

class Window {
 public:
  Window();
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Creates the window at the largest integer scale that fits the desktop. 0 on success, else
  // -1 with SDL's error text.
  int Open();
  void Close();
  bool IsOpen() const { return window_ != nullptr; }

  // Size changes, exposure and the display's refresh rate.
  void HandleWindowEvent(const SDL_WindowEvent& event);
  void ToggleFullScreen();
  // The picture is lost (the renderer's targets were reset): show it again.
  void Repaint();

  // How long one display frame lasts, in milliseconds.
  double FramePeriodMilliseconds() const { return 1000.0 / refresh_hz_; }
  // The processor draws the window (into its surface, or through SDL's software renderer): there
  // is no display's beat to wait for.
  bool DrawnByTheCpu() const;

  // The framebuffer changed since the last present, or the window needs repainting.
  bool NeedsPresent() const;
  // Shows the framebuffer when it changed since the last time or the window needs repainting.
  // True when it presented.
  bool PresentIfChanged();

  // For sleeping until the window's events come: the descriptor they arrive on (-1 when the
  // video driver has none that poll can watch), and whether some came that poll will not see.
  int EventDescriptor() const;
  bool EventsQueued() const;

 private:
  // The largest scale whose window with this frame around it fits the desktop, centred.
  void FitFrame(const SDL_Rect& desktop, const FrameExtents& frame);
  // The menus' icon, for the window manager's title bar and task switcher.
  void ShowTheIcon();
  void FindRefreshRate();
  // Draws through a renderer: true when it was made, with its texture.
  bool MakeRenderer();
  void PresentThroughTheRenderer();

  SDL_Window* window_ = nullptr;
  std::unique_ptr<WindowSurface> surface_;  // or the renderer and its texture
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int refresh_hz_ = 60;
  std::uint64_t seen_change_ = 0;
  bool repaint_ = true;
  std::unique_ptr<screen::Pixels> pixels_;
};

}  // namespace sdl
