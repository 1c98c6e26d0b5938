// The 640 x 480 graphics screen in 16 colours: the framebuffer the game draws into and reads
// back. The playfield has no memory of its own, so what is drawn here is the board.
//
// Every backend shares this framebuffer. All calls are safe from any thread: the game draws on
// its own thread while the window presents on the main thread.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace screen {

inline constexpr int kWidth = 640;
inline constexpr int kHeight = 480;
using Pixels = std::array<std::uint8_t, kWidth * kHeight>;

// Colour 0 everywhere; the pen, colour and styles are kept.
void Clear();

// Drawing colour 0 to 15 for every later line and text.
void SetColour(int colour);

// Line width 1 or 3. A width-3 line is the one-pixel line plus two copies shifted by one pixel:
// up and down when the line is at least as wide as tall, else left and right.
void SetLineWidth(int width);

// Text magnification: each 8 x 8 glyph becomes (8 * factor) x (8 * factor) pixels.
void SetTextScale(int factor);

void MoveTo(int x, int y);
// A line from the pen by (dx, dy); the pen ends at the line's end.
void LineRel(int dx, int dy);
// A path of lines from the pen, each by its offset from the end of the one before: the same
// pixels, counts and pen as a LineRel for each in turn, drawn at once as one change.
struct Offset {
  int dx = 0;
  int dy = 0;
  friend bool operator==(const Offset&, const Offset&) = default;
};
void LinesRel(std::span<const Offset> path);
// A line between two points, both included; the pen does not move.
void Line(int x1, int y1, int x2, int y2);

// Code page 437 text with the first character's top-left corner at (x, y). Only the glyphs' set
// pixels are drawn, so the same text drawn again in colour 0 removes it.
void Text(int x, int y, std::string_view cp437);

// The colour last drawn at (x, y); 0 off the screen.
int Pixel(int x, int y);

// Back to the state of a freshly opened screen: cleared, colour 15, width 1, scale 1, pen at 0, 0.
void Reset();

// How many operations of each kind have run since the last Reset: lets tests count glyph
// drawings (one pen move each) and probes (one pixel read each).
struct Counts {
  std::uint64_t clears = 0;
  std::uint64_t moves = 0;
  std::uint64_t lines = 0;
  std::uint64_t texts = 0;
  std::uint64_t reads = 0;
};
Counts OperationCounts();

// The last pen moves since the last Reset, oldest first, each with the colour then selected: a
// glyph begins with one pen move, so tests can follow the order in which cells are drawn and
// erased. Only the last kPenMovesKept are kept.
struct PenMove {
  int x = 0;
  int y = 0;
  int colour = 0;
  friend bool operator==(const PenMove&, const PenMove&) = default;
};
inline constexpr std::size_t kPenMovesKept = 16;
std::vector<PenMove> RecentPenMoves();

// Calls `listener` after every change of the pixels, on the thread that drew and with the screen
// locked (so it may neither draw nor read), so that a window can sleep until there is something
// new to show. Null for none.
void SetChangeListener(void (*listener)());

// A number that grows with every change of the pixels.
std::uint64_t ChangeCount();

// Copies the framebuffer when it changed since `seen` and updates `seen`; false when unchanged.
bool CopyIfChanged(std::uint64_t& seen, Pixels& out);

}  // namespace screen
