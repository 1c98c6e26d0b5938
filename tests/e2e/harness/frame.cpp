/*
 * Turns a window screenshot into the game's colour numbers and checks what they show. FrameOf
 * samples one pixel per scaled square, so a flaw elsewhere in the square escapes it; PictureFault
 * goes over the whole image again with that frame to find it. The text and cell checks read only
 * the sampled frame.
 */
#include "frame.h"

#include <sstream>

namespace e2e {
namespace {

int PaletteIndex(std::uint32_t rgb) {
  for (std::size_t i = 0; i < kPalette.size(); ++i) {
    if (kPalette[i] == rgb) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace

std::optional<Frame> FrameOf(const Image& image) {
  // Integer division keeps the scale whole and the tighter axis decides: 700 x 540 gives 1 with
  // bars of 30 pixels all round, 1280 x 1000 gives 2 with 20 above and below.
  const int scale = std::min(image.width / kScreenWidth, image.height / kScreenHeight);
  if (scale < 1) return std::nullopt;
  Frame frame;
  frame.scale = scale;
  frame.left = (image.width - kScreenWidth * scale) / 2;
  frame.top = (image.height - kScreenHeight * scale) / 2;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const std::uint32_t rgb =
          image.At(frame.left + x * scale + scale / 2, frame.top + y * scale + scale / 2);
      frame.pixels[static_cast<std::size_t>(y * kScreenWidth + x)] =
          static_cast<std::int8_t>(PaletteIndex(rgb));
    }
  }
  return frame;
}

std::string PictureFault(const Image& image, const Frame& frame) {
  std::ostringstream fault;
  for (int wy = 0; wy < image.height; ++wy) {
    for (int wx = 0; wx < image.width; ++wx) {
      // Division rounds towards zero, so at a scale above 1 a bar pixel just left of the picture
      // also gets x 0; the comparisons with left and top keep it outside.
      const int x = (wx - frame.left) / frame.scale;
      const int y = (wy - frame.top) / frame.scale;
      const bool inside =
          wx >= frame.left && wy >= frame.top && x < kScreenWidth && y < kScreenHeight;
      // An off-palette sample is -1, which must not become an index; the check below reports it.
      const std::uint32_t expected =
          inside ? kPalette[static_cast<std::size_t>(std::max(0, frame.At(x, y)))] : 0;
      if (inside && frame.At(x, y) < 0) {
        fault << "colour " << std::hex << image.At(wx, wy) << std::dec << " outside the palette"
              << " at screen pixel " << x << "," << y;
        return fault.str();
      }
      if (image.At(wx, wy) != expected) {
        fault << "window pixel " << wx << "," << wy << " is " << std::hex << image.At(wx, wy)
              << ", expected " << expected << std::dec
              << (inside ? " (not a uniform square)" : " (letterbox not black)");
        return fault.str();
      }
    }
  }
  return {};
}

bool ShowsText(const Frame& frame, int x, int y, std::string_view text, int colour,
               int plain_until) {
  for (int py = y; py < y + 16; ++py) {
    for (int px = x; px < x + 16 * static_cast<int>(text.size()); ++px) {
      const bool glyph = TextPixel(text, x, y, px, py);
      if (glyph && frame.At(px, py) != colour) return false;
      if (!glyph && px < plain_until && frame.At(px, py) == colour) return false;
    }
  }
  return true;
}

std::optional<int> CellFigureColour(const Frame& frame, int column, int row) {
  const int left = CellOriginX(column) - 1;
  const int top = CellOriginY(row) - 1;
  // This pixel's colour is demanded of the whole figure. When it is black, only an all-black
  // square passes, hence the -1 at the end.
  const int colour = frame.At(left + 7, top + 1);
  for (int dy = 0; dy < 20; ++dy) {
    for (int dx = 0; dx < 20; ++dx) {
      const int expected = CellFigurePixel(dx, dy) ? colour : 0;
      if (frame.At(left + dx, top + dy) != expected) return std::nullopt;
    }
  }
  return colour == 0 ? -1 : colour;
}

int ProbeColour(const Frame& frame, int column, int row) {
  const PixelPlace probe = ProbePixel(column, row);
  return frame.At(probe.x, probe.y);
}

}  // namespace e2e
