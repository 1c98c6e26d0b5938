/*
 * Checks the sixteen-colour table and the two conversions from colour numbers to 32-bit pixels.
 * Expected values come from EgaColour, which works them out from the colour bits rather than from
 * the table under test. The conversion tests share a patterned picture built in SetUp.
 */
#include "platform/shared/palette.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

// The EGA/VGA rule: each set colour bit gives its component 0xAA, the intensity bit adds 0x55
// to all three; brown (6) is the exception, its green halved to 0x55.
std::uint32_t EgaColour(int colour) {
  // Colour 12 has bits 8 and 4 set: red is 0xAA + 0x55 = 0xFF, green and blue are 0x55, and the
  // result is 0xFFFF5555.
  const int intensity = (colour & 8) ? 0x55 : 0;
  int red = ((colour & 4) ? 0xAA : 0) + intensity;
  int green = ((colour & 2) ? 0xAA : 0) + intensity;
  const int blue = ((colour & 1) ? 0xAA : 0) + intensity;
  if (colour == 6) green = 0x55;
  return 0xFF000000u | static_cast<std::uint32_t>(red << 16 | green << 8 | blue);
}

TEST(Palette, IsTheStandardSixteenColours) {
  for (int colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(palette::kArgbPalette[colour], EgaColour(colour)) << "colour " << colour;
  }
}

class PaletteConversion : public testing::Test {
 protected:
  // Every pixel its own colour, so that a pixel landing in the wrong place shows.
  void SetUp() override {
    for (int y = 0; y < screen::kHeight; ++y) {
      for (int x = 0; x < screen::kWidth; ++x) (*pixels_)[y * screen::kWidth + x] = Colour(x, y);
    }
  }
  // One step right adds 7 and one step down adds 1, modulo 16, so a shift by one pixel either way
  // changes the colour everywhere.
  static std::uint8_t Colour(int x, int y) { return static_cast<std::uint8_t>((x * 7 + y) % 16); }

  std::unique_ptr<screen::Pixels> pixels_ = std::make_unique<screen::Pixels>();
};

TEST_F(PaletteConversion, PutsEachPixelInItsColourAtItsPlace) {
  std::vector<std::uint32_t> argb(screen::kWidth * screen::kHeight);
  palette::ToArgb(*pixels_, argb, screen::kWidth);
  for (int y = 0; y < screen::kHeight; ++y) {
    for (int x = 0; x < screen::kWidth; ++x) {
      ASSERT_EQ(argb[y * screen::kWidth + x], EgaColour(Colour(x, y))) << x << ", " << y;
    }
  }
}

TEST_F(PaletteConversion, LeavesTheRowPaddingOfAWiderTextureAlone) {
  // The stride is counted in pixels, not bytes: row y starts at element y * kStride.
  constexpr std::size_t kStride = screen::kWidth + 24;
  // Its top byte is 0x12 while palette colours have 0xFF there, so a write into the padding cannot
  // pass unnoticed.
  constexpr std::uint32_t kUntouched = 0x12345678;
  std::vector<std::uint32_t> argb(kStride * screen::kHeight, kUntouched);
  palette::ToArgb(*pixels_, argb, kStride);
  for (std::size_t y = 0; y < screen::kHeight; ++y) {
    for (std::size_t x = 0; x < kStride; ++x) {
      const std::uint32_t expected =
          x < screen::kWidth ? EgaColour(Colour(static_cast<int>(x), static_cast<int>(y)))
                             : kUntouched;
      ASSERT_EQ(argb[y * kStride + x], expected) << x << ", " << y;
    }
  }
}

// The canvas reads its image data as bytes: red, green, blue, alpha.
TEST_F(PaletteConversion, GivesTheCanvasEachPixelAsRedGreenBlueAlphaBytes) {
  std::vector<std::uint32_t> rgba(screen::kWidth * screen::kHeight);
  palette::ToRgba(*pixels_, rgba);
  // Looking at bytes rather than whole words tests the order in memory, which does not depend on
  // the machine's byte order.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(rgba.data());
  for (int y = 0; y < screen::kHeight; ++y) {
    for (int x = 0; x < screen::kWidth; ++x) {
      const std::uint32_t argb = EgaColour(Colour(x, y));
      const std::uint8_t* pixel = bytes + 4 * (y * screen::kWidth + x);
      ASSERT_EQ(pixel[0], (argb >> 16) & 0xFF) << "red at " << x << ", " << y;
      ASSERT_EQ(pixel[1], (argb >> 8) & 0xFF) << "green at " << x << ", " << y;
      ASSERT_EQ(pixel[2], argb & 0xFF) << "blue at " << x << ", " << y;
      ASSERT_EQ(pixel[3], 0xFF) << "alpha at " << x << ", " << y;
    }
  }
}

// 0x1C is 28, beyond the sixteen entries; its low four bits give 0x0C. Clamping to the last entry
// would give 15 and fail.
TEST_F(PaletteConversion, KeepsAStrayColourNumberInsideThePalette) {
  (*pixels_)[0] = 0x1C;
  std::vector<std::uint32_t> argb(screen::kWidth * screen::kHeight);
  palette::ToArgb(*pixels_, argb, screen::kWidth);
  EXPECT_EQ(argb[0], EgaColour(0x0C));
}

}  // namespace
