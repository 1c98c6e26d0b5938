// What the console sends to the standard output, and what it knows of it: whether text stands on
// the current line, the game's text colour (always on black), and whether the output is still
// there at all.
//
// Once the output has gone (the reader of a pipe went away, the terminal hung up) nothing more is
// sent and nothing fails: the player who could have read it has left, which is no error of the
// run. A dumb terminal, a file or a pipe gets the same text and lines without escape sequences.
//
// Pure: it writes only through the function it is given, so that the tests see exactly the bytes
// the program sends. It lives in a header for that.
#pragma once

#include <cerrno>
#include <functional>
#include <string_view>
#include <utility>

#include "platform/player/console/ansi.h"

namespace console_output {

// What the standard output is.
struct OutputKind {
  bool terminal = false;  // a terminal, which goes away when its window closes or its line drops
  bool escapes = false;   // it takes ANSI sequences for colours and clearing: not a dumb one
};

class ConsoleOutput {
 public:
  // Writes all of the bytes; gives 0 or the errno value of the failure.
  using Writer = std::function<int(std::string_view)>;

  ConsoleOutput(OutputKind kind, Writer write) : kind_(kind), write_(std::move(write)) {}

  // Each of these gives 0, or the errno value of a failure that stops the run.

  // Without escape sequences the clearing shows as a fresh line, so the old text stays readable.
  // With them the screen is cleared to the black of the game's colours, as the PC cleared it to
  // its text attribute; before any colour was chosen that is the PC's own, light grey on black.
  int Clear() {
    if (!kind_.escapes) return FreshLine();
    if (colour_ < 0) colour_ = kPcTextColour;
    if (const int error = ShowColour()) return error;
    return Send(ansi::kClearAndHome, Cursor::kLineStart);
  }
  int SetColour(int colour) {
    colour_ = colour & 0x0F;  // the blink bit and beyond have no meaning here
    return ShowColour();
  }
  int Text(std::string_view utf8) {
    return Send(utf8, utf8.empty() ? Cursor::kUnmoved : Cursor::kMidLine);
  }
  int EndLine() { return Send("\n", Cursor::kLineStart); }
  int FreshLine() { return mid_line_ ? EndLine() : 0; }
  // The terminal's own colours on a fresh line, for a suspend or the end of the run.
  int Leave() {
    if (tinted_) {
      if (const int error = Send(ansi::kResetColours, Cursor::kUnmoved)) return error;
      tinted_ = false;
    }
    return FreshLine();
  }
  // The game's text colour again, after a suspend.
  int Return() { return colour_ >= 0 ? ShowColour() : 0; }

  bool Gone() const { return gone_; }

 private:
  static constexpr int kPcTextColour = 7;

  // Where the cursor is after a write.
  enum class Cursor { kUnmoved, kMidLine, kLineStart };

  int ShowColour() {
    if (!kind_.escapes) return 0;
    const int error = Send(ansi::OnBlack(colour_), Cursor::kUnmoved);
    if (error == 0 && !gone_) tinted_ = true;
    return error;
  }

  // A pipe or socket whose reader went away, or a terminal that hung up.
  bool Vanished(int error) const {
    return error == EPIPE || error == ECONNRESET ||
           (kind_.terminal && (error == EIO || error == ENXIO));
  }

  int Send(std::string_view bytes, Cursor after) {
    if (gone_) return 0;
    if (const int error = write_(bytes)) {
      if (!Vanished(error)) return error;
      gone_ = true;
      return 0;
    }
    if (after != Cursor::kUnmoved) mid_line_ = after == Cursor::kMidLine;
    return 0;
  }

  OutputKind kind_;
  Writer write_;
  bool mid_line_ = false;  // text stands after the last line end: a fresh line needs one
  int colour_ = -1;        // the game's text colour; -1 before it chose one
  bool tinted_ = false;    // a colour escape stands on the terminal
  bool gone_ = false;
};

}  // namespace console_output
