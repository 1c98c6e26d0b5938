// The game's 640 x 480 screen as the window shows it, read back from a screenshot: the window's
// integer scale and letterbox found from its size, each screen pixel sampled at its centre and
// turned back into its colour number of the 16-colour palette.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "pictures.h"
#include "x_display.h"

namespace e2e {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;

// The colour numbers' RGB values.
inline constexpr std::array<std::uint32_t, 16> kPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

struct Frame {
  int scale = 0;
  int left = 0;  // where the screen starts in the window
  int top = 0;
  // Colour numbers; -1 where the window showed a colour outside the palette.
  std::array<std::int8_t, kScreenWidth * kScreenHeight> pixels{};

  int At(int x, int y) const {
    if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return 0;
    return pixels[static_cast<std::size_t>(y * kScreenWidth + x)];
  }
  bool operator==(const Frame& other) const { return pixels == other.pixels; }
};

// Nothing when the window is smaller than the screen.
std::optional<Frame> FrameOf(const Image& image);

// The screen wherever it stands in a larger picture (a desktop's, the game's window among other
// things), at whatever scale: found by the well's left wall, whose top left corner is the
// screen's pixel (237, 0). Nothing when no well stands whole in the picture with the screen
// around it, or the screen found breaks the rules below.
std::optional<Frame> FindScreen(const Image& image);

// Where a screenshot breaks the rules of the picture: a screen pixel not drawn as one uniform
// square of the scale, a colour outside the palette, or a letterbox bar that is not black.
// Empty when there is no such place.
std::string PictureFault(const Image& image, const Frame& frame);

// True when the text stands at (x, y) in that colour: every pixel of its glyphs in the colour,
// and every other pixel of its 16-pixel-high box left of `plain_until` not in it (text drawn
// over a picture may cross lines of that colour).
bool ShowsText(const Frame& frame, int x, int y, std::string_view text, int colour,
               int plain_until = kScreenWidth);

// The colour of the cell's figure when the square shows the whole figure in one colour and
// nothing else; -1 when it is empty (all black); nothing when it shows anything else.
std::optional<int> CellFigureColour(const Frame& frame, int column, int row);

// What the cell's probe pixel shows.
int ProbeColour(const Frame& frame, int column, int row);

}  // namespace e2e
