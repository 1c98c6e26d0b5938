/*
 * Reduces a screenshot to palette numbers on the 640 x 480 grid and judges pictures by them.
 * FrameOf works out the screen's place from the image size and FindScreen searches for it; both
 * pass it to SampledAt, which rejects nothing and only marks unknown colours. A frame from FrameOf
 * is therefore unchecked until PictureFault compares it with the same image, while FindScreen has
 * already checked the screen area of what it returns. The text and cell readers use the frame
 * alone, so scale and letterbox no longer matter to them.
 */
#include "frame.h"

#include <sstream>

namespace e2e {
namespace {

// Only an exact match counts; a shade one step off gives -1, which still fits the frame's int8_t
// pixels.
int PaletteIndex(std::uint32_t rgb) {
  for (std::size_t i = 0; i < kPalette.size(); ++i) {
    if (kPalette[i] == rgb) return static_cast<int>(i);
  }
  return -1;
}

// The screen at this scale from this place of the image on, each screen pixel sampled at its
// centre.
Frame SampledAt(const Image& image, int scale, int left, int top) {
  Frame frame;
  frame.scale = scale;
  frame.left = left;
  frame.top = top;
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      // At scale 3 the offset is 1, the middle of the square; at scale 1 it is 0. The caller must
      // have made sure that the whole screen fits into the image.
      const std::uint32_t rgb =
          image.At(frame.left + x * scale + scale / 2, frame.top + y * scale + scale / 2);
      frame.pixels[static_cast<std::size_t>(y * kScreenWidth + x)] =
          static_cast<std::int8_t>(PaletteIndex(rgb));
    }
  }
  return frame;
}

// Where the screen's part of the image breaks the rules: a colour outside the palette, or a screen
// pixel not drawn as one uniform square of the scale. Empty when there is no such place.
std::string ScreenFault(const Image& image, const Frame& frame) {
  std::ostringstream fault;
  for (int wy = frame.top; wy < frame.top + kScreenHeight * frame.scale; ++wy) {
    for (int wx = frame.left; wx < frame.left + kScreenWidth * frame.scale; ++wx) {
      const int x = (wx - frame.left) / frame.scale;
      const int y = (wy - frame.top) / frame.scale;
      // Has to come before the palette lookup below, where -1 would become a huge index.
      if (frame.At(x, y) < 0) {
        fault << "colour " << std::hex << image.At(wx, wy) << std::dec << " outside the palette"
              << " at screen pixel " << x << "," << y;
        return fault.str();
      }
      const std::uint32_t expected = kPalette[static_cast<std::size_t>(frame.At(x, y))];
      if (image.At(wx, wy) != expected) {
        fault << "window pixel " << wx << "," << wy << " is " << std::hex << image.At(wx, wy)
              << ", expected " << expected << std::dec << " (not a uniform square)";
        return fault.str();
      }
    }
  }
  return {};
}

}  // namespace

std::optional<Frame> FrameOf(const Image& image) {
  // The tighter direction decides: 700 x 540 gives min(1, 1) = 1 with bars of 30 on each side, and
  // 1300 x 500 gives min(2, 1) = 1.
  const int scale = std::min(image.width / kScreenWidth, image.height / kScreenHeight);
  if (scale < 1) return std::nullopt;
  return SampledAt(image, scale, (image.width - kScreenWidth * scale) / 2,
                   (image.height - kScreenHeight * scale) / 2);
}

std::optional<Frame> FindScreen(const Image& image) {
  constexpr std::uint32_t kWall = kPalette[14];
  constexpr int kWallX = 237;
  constexpr int kWallWidth = 3;
  const auto wall = [&](int x, int y) {
    // The bounds test lets the search below ask for neighbours at -1 and ends its run count at the
    // right edge.
    return x >= 0 && y >= 0 && x < image.width && y < image.height && image.At(x, y) == kWall;
  };
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      // Only a top left corner is a candidate: wall colour with none to its left or above.
      if (!wall(x, y) || wall(x - 1, y) || wall(x, y - 1)) continue;
      int run = 0;
      while (wall(x + run, y)) ++run;
      // A run of 6 starting at x 504 means scale 2 and a left edge of 504 - 237 * 2 = 30. A run
      // that is no multiple of 3 is something else in that colour.
      const int scale = run / kWallWidth;
      const int left = x - kWallX * scale;
      if (scale < 1 || run % kWallWidth != 0 || left < 0 ||
          left + kScreenWidth * scale > image.width || y + kScreenHeight * scale > image.height) {
        continue;
      }
      Frame frame = SampledAt(image, scale, left, y);
      // A chance match elsewhere in the picture fails here, and the search goes on.
      if (ScreenFault(image, frame).empty()) return frame;
    }
  }
  return std::nullopt;
}

std::string PictureFault(const Image& image, const Frame& frame) {
  if (std::string fault = ScreenFault(image, frame); !fault.empty()) return fault;
  for (int wy = 0; wy < image.height; ++wy) {
    for (int wx = 0; wx < image.width; ++wx) {
      const bool inside = wx >= frame.left && wy >= frame.top &&
                          wx < frame.left + kScreenWidth * frame.scale &&
                          wy < frame.top + kScreenHeight * frame.scale;
      if (!inside && image.At(wx, wy) != 0) {
        std::ostringstream fault;
        fault << "window pixel " << wx << "," << wy << " is " << std::hex << image.At(wx, wy)
              << std::dec << ", expected 0 (letterbox not black)";
        return fault.str();
      }
    }
  }
  return {};
}

bool ShowsText(const Frame& frame, int x, int y, std::string_view text, int colour,
               int plain_until) {
  // Glyph cells are 16 pixels wide. Places off the screen read as 0, so a glyph pixel cut off by
  // the edge fails for every colour but 0.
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
  // This one pixel sets the colour that the whole 20 x 20 square is held to. If it is 0, the
  // square must be black throughout, which is reported as -1 rather than 0.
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
  // Looks at a single pixel, so unlike CellFigureColour it does not notice a damaged or partly
  // covered figure.
  const PixelPlace probe = ProbePixel(column, row);
  return frame.At(probe.x, probe.y);
}

}  // namespace e2e
