// The text console: the terminal the game was started from. Text is code page 437 bytes; control
// bytes are shown as their pictures, so that nothing written can drive the terminal.
// A failed write stops the game with a run-time error named after the calling routine.
#pragma once

#include <source_location>
#include <string_view>

namespace console {

void Clear(std::source_location where = std::source_location::current());
void SetColour(int colour, std::source_location where = std::source_location::current());
void Write(std::string_view cp437, std::source_location where = std::source_location::current());
void EndLine(std::source_location where = std::source_location::current());

}  // namespace console
