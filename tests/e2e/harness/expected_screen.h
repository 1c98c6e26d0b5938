// The game screen as it must look with one piece in the well and the next one in the preview:
// the well, the caption, the preview and the piece, pixel for pixel.
#pragma once

#include "frame.h"
#include "placement.h"

namespace e2e {

Frame ExpectedScreen(const PiecePlace& piece, int next_kind);

}  // namespace e2e
