#include "platform/shared/letterbox.h"

#include <gtest/gtest.h>

#include <ostream>

namespace letterbox {
void PrintTo(const Rect& r, std::ostream* os) {
  *os << "{" << r.x << ", " << r.y << ", " << r.w << " x " << r.h << "}";
}
}  // namespace letterbox

namespace {

struct ScaleCase {
  int width;
  int height;
  int scale;
};

TEST(FittingScale, IsTheLargestWholeScaleThatFits) {
  const ScaleCase cases[] = {
      {640, 480, 1},
      {1279, 959, 1},
      {1280, 960, 2},
      {1280, 1024, 2},
      {1920, 1080, 2},
      {2560, 1440, 3},
      {3840, 2160, 4},
      {1920, 959, 1},
      // A desktop smaller than the screen still gets a window at scale 1.
      {800, 400, 1},
      {320, 200, 1},
  };
  for (const ScaleCase& c : cases) {
    EXPECT_EQ(letterbox::FittingScale(c.width, c.height), c.scale) << c.width << " x " << c.height;
  }
}

struct BoxCase {
  int width;
  int height;
  letterbox::Rect box;
};

TEST(Letterbox, CentresTheScreenWithSquarePixels) {
  const BoxCase cases[] = {
      {640, 480, {0, 0, 640, 480}},
      {1280, 960, {0, 0, 1280, 960}},
      // Full screen on a wide display: scale 2 with bars on all sides.
      {1920, 1080, {320, 60, 1280, 960}},
      // A resized window between two scales keeps the smaller whole one.
      {1000, 900, {180, 210, 640, 480}},
      {2000, 1000, {360, 20, 1280, 960}},
      // Smaller than the screen: shrunk to fit, the shape kept.
      {320, 480, {0, 120, 320, 240}},
      {640, 240, {160, 0, 320, 240}},
      {600, 450, {0, 0, 600, 450}},
  };
  for (const BoxCase& c : cases) {
    EXPECT_EQ(letterbox::Letterbox(c.width, c.height), c.box) << c.width << " x " << c.height;
  }
}

}  // namespace
