#include <gtest/gtest.h>

#include "platform/player/console/ansi.h"

namespace {

// The PC orders its colour bits blue-green-red and ANSI red-green-blue: blue must not come out
// red, nor cyan brown.
TEST(AnsiColours, EgaColoursMapToTheirAnsiNamesakes) {
  struct Case {
    int ega;
    int sgr;
    const char* name;
  };
  const Case cases[] = {
      {0, 30, "black"},        {1, 34, "blue"},
      {2, 32, "green"},        {3, 36, "cyan"},
      {4, 31, "red"},          {5, 35, "magenta"},
      {6, 33, "brown"},        {7, 37, "light grey"},
      {8, 90, "dark grey"},    {9, 94, "light blue"},
      {10, 92, "light green"}, {11, 96, "light cyan"},
      {12, 91, "light red"},   {13, 95, "light magenta"},
      {14, 93, "yellow"},      {15, 97, "white"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ansi::ForegroundParameter(c.ega), c.sgr) << c.name;
  }
  EXPECT_EQ(ansi::OnBlack(12), "\x1b[91;40m");
}

}  // namespace
