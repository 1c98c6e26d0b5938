// Writing to the standard output without the C library's buffers, so that what the console
// shows is on the terminal at once and a failure is known at the call that caused it.
#pragma once

#include <string_view>

#include "platform/player/console/console_output.h"

namespace stdout_writer {

// Writes all of `bytes` (UTF-8 text and escape sequences) in the charset the output takes: the
// terminal's own, as the player's locale names it, on the desktop; UTF-8 in the page. The result
// is 0 or the errno value of the failure.
int WriteAll(std::string_view bytes);

// What the standard output is, as it was at the start: a terminal (and whether it takes escape
// sequences: TERM names a type and not "dumb"), or a file or pipe.
console_output::OutputKind Kind();

}  // namespace stdout_writer
