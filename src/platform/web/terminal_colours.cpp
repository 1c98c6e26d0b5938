// The page's terminal shows the ANSI colours the console asks for in the PC's own colours, as a
// terminal set up with the EGA palette would.
#include <emscripten.h>

#include <cstddef>
#include <cstdint>

#include "platform/player/console/ansi.h"
#include "platform/shared/palette.h"

extern "C" {

// The colour of ANSI colour 0 to 15 as 0xRRGGBB.
EMSCRIPTEN_KEEPALIVE std::uint32_t quintar_terminal_colour(int ansi) {
  const int bright = ansi >= 8 ? 8 : 0;
  for (std::size_t ega = 0; ega < ansi::kEgaToAnsi.size(); ++ega) {
    if (ansi::kEgaToAnsi[ega] == ansi % 8) {
      return palette::kArgbPalette[ega + static_cast<std::size_t>(bright)] & 0xFFFFFFu;
    }
  }
  return 0;
}
}
