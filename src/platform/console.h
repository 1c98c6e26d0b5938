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
// Text that is UTF-8 already (a build setting, not game text), written as it is; control bytes
// are shown as their pictures here too.
void WriteUtf8(std::string_view utf8, process::Caller where = process::Caller::Here());
void EndLine(process::Caller where = process::Caller::Here());
// Ends the line when text stands on it, so that what follows starts on a line of its own.
void FreshLine(process::Caller where = process::Caller::Here());
// True once the output has gone (a pipe's reader went away, the terminal hung up): from then on
// nothing written reaches anyone, and writing is no error.
bool OutputGone();

}  // namespace console
