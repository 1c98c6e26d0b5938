// The text console: the terminal the game was started from. Text is code page 437 bytes; control
// bytes are shown as their pictures, so that nothing written can drive the terminal.
// A failed write stops the game with a run-time error named after the calling routine.
#pragma once

#include <string_view>

#include "platform/caller.h"

namespace console {

void Clear(process::Caller where = process::Caller::Here());
void SetColour(int colour, process::Caller where = process::Caller::Here());
void Write(std::string_view cp437, process::Caller where = process::Caller::Here());
void EndLine(process::Caller where = process::Caller::Here());

}  // namespace console
