/*
 * Draws the game's screen into the window's surface in two steps: palette indices become ARGB in a
 * screen-sized surface, which is then scaled into the letterbox. Show either redraws everything
 * through ShowAll or converts, scales and sends the changed areas alone. The second way relies on
 * shown_ and the surface still holding the picture drawn last, so both ways end by storing the new
 * one in shown_.
 */
#include "platform/desktop/sdl/window_surface.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/desktop/sdl/changed_areas.h"
#include "platform/shared/letterbox.h"
#include "platform/shared/palette.h"

namespace sdl {
namespace {

// The changed area's pixels in the screen's colours.
void Convert(const screen::Pixels& now, const letterbox::Rect& area, SDL_Surface* colours) {
  // The pitch counts bytes and may include padding, so rows are stepped by it rather than by the
  // screen's width.
  const auto row_stride = static_cast<std::size_t>(colours->pitch) / sizeof(std::uint32_t);
  auto* out = static_cast<std::uint32_t*>(colours->pixels);
  for (int y = area.y; y < area.y + area.h; ++y) {
    const std::size_t row = static_cast<std::size_t>(y);
    for (int x = area.x; x < area.x + area.w; ++x) {
      const std::size_t column = static_cast<std::size_t>(x);
      out[row * row_stride + column] =
          palette::kArgbPalette[now[row * screen::kWidth + column] & 15u];
    }
  }
}

// Only at a whole scale do an area's edges fall on window pixels: a box of 1280 x 960 passes, one
// of 960 x 720 does not.
bool WholeScale(const letterbox::Rect& box) {
  return box.w % screen::kWidth == 0 && box.h % screen::kHeight == 0;
}

}  // namespace

std::unique_ptr<WindowSurface> WindowSurface::Of(SDL_Window* window) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == nullptr || surface->format->BytesPerPixel != 4) return nullptr;
  SDL_Surface* colours = SDL_CreateRGBSurfaceWithFormat(0, screen::kWidth, screen::kHeight, 32,
                                                        SDL_PIXELFORMAT_ARGB8888);
  if (colours == nullptr) return nullptr;
  // Every pixel is opaque: copied, not blended.
  SDL_SetSurfaceBlendMode(colours, SDL_BLENDMODE_NONE);
  // The new object owns the colour surface and frees it in its destructor; the window's surface
  // stays SDL's.
  return std::unique_ptr<WindowSurface>(new WindowSurface(window, colours));
}

WindowSurface::WindowSurface(SDL_Window* window, SDL_Surface* screen_colours)
    : window_(window),
      screen_colours_(screen_colours),
      shown_(std::make_unique<screen::Pixels>()) {}

WindowSurface::~WindowSurface() {
  SDL_FreeSurface(screen_colours_);
}

void WindowSurface::ShowAll(SDL_Surface* surface, const screen::Pixels& now) {
  const auto row_stride = static_cast<std::size_t>(screen_colours_->pitch) / sizeof(std::uint32_t);
  palette::ToArgb(
      now,
      std::span(static_cast<std::uint32_t*>(screen_colours_->pixels), row_stride * screen::kHeight),
      row_stride);
  const letterbox::Rect box = letterbox::Letterbox(surface->w, surface->h);
  SDL_Rect target{box.x, box.y, box.w, box.h};
  // Clears the whole surface, so that the borders around the box hold nothing of an earlier
  // picture.
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  SDL_BlitScaled(screen_colours_, nullptr, surface, &target);
  SDL_UpdateWindowSurface(window_);
}

void WindowSurface::Show(const screen::Pixels& now, bool repaint) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  const letterbox::Rect box = letterbox::Letterbox(surface->w, surface->h);
  // Compared before the fields below are overwritten; a new surface holds none of the last
  // picture, so changed areas would not be enough.
  const bool anew =
      surface != drawn_on_ || surface->w != drawn_width_ || surface->h != drawn_height_;
  drawn_on_ = surface;
  drawn_width_ = surface->w;
  drawn_height_ = surface->h;
  if (repaint || anew || !WholeScale(box)) {
    ShowAll(surface, now);
    *shown_ = now;
    return;
  }
  const int scale = box.w / screen::kWidth;
  std::vector<SDL_Rect> sent;
  for (const letterbox::Rect& area : ChangedAreas(*shown_, now)) {
    Convert(now, area, screen_colours_);
    SDL_Rect from{area.x, area.y, area.w, area.h};
    // With the box at 0, 30 and scale 2, an area at 8, 16 of 24 x 8 lands at 16, 62 as 48 x 16.
    SDL_Rect to{box.x + area.x * scale, box.y + area.y * scale, area.w * scale, area.h * scale};
    SDL_BlitScaled(screen_colours_, &from, surface, &to);
    sent.push_back(to);
  }
  *shown_ = now;
  if (sent.empty()) return;
  SDL_UpdateWindowSurfaceRects(window_, sent.data(), static_cast<int>(sent.size()));
}

}  // namespace sdl
