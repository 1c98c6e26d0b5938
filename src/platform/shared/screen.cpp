/*
 * Draws into one shared framebuffer of colour numbers and keeps the pen, the drawing settings and
 * operation counts beside it. Public calls that use this state take its mutex and then work
 * through helpers that expect it held. Drawing raises a change count and calls the listener, if
 * one is set; a reader passes its last count to CopyIfChanged and gets a new picture only when the
 * count has moved.
 */
#include "platform/screen.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>

#include "platform/colours.h"
#include "platform/shared/font.h"

namespace screen {
namespace {

using font::kGlyphSize;

struct State {
  std::mutex mutex;
  Pixels pixels{};
  int colour = colours::kWhite;
  int line_width = 1;
  int text_scale = 1;
  int pen_x = 0;
  int pen_y = 0;
  Counts counts;
  std::array<PenMove, kPenMovesKept> pen_moves{};  // a ring, written at counts.moves
  // Raised only under the mutex but read without it too, so a reader can see that nothing is new
  // without blocking a drawing call.
  std::atomic<std::uint64_t> changes{0};
  std::atomic<void (*)()> listener{nullptr};
};

State& TheScreen() {
  static State state;
  return state;
}

// Callers hold the lock.
void Changed(State& s) {
  s.changes.fetch_add(1, std::memory_order_release);
  // The listener runs with the mutex still held: calling back into a function here that locks it
  // would deadlock.
  if (const auto listener = s.listener.load(std::memory_order_acquire)) listener();
}

// Callers hold the lock.
void Plot(State& s, int x, int y) {
  // Clipping is done per pixel, so shapes partly or wholly off the screen need no checks of their
  // own.
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
  s.pixels[static_cast<std::size_t>(y * kWidth + x)] = static_cast<std::uint8_t>(s.colour);
}

// Bresenham's line, both ends included. From (0,0) to (3,1) the error starts at 3 - 1 = 2 and the
// pixels are (0,0), (1,0), (2,1), (3,1). Both tests use the same doubled error, so one pass can
// step diagonally.
void OnePixelLine(State& s, int x1, int y1, int x2, int y2) {
  const int dx = std::abs(x2 - x1);
  const int dy = -std::abs(y2 - y1);
  const int step_x = x1 < x2 ? 1 : -1;
  const int step_y = y1 < y2 ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    Plot(s, x1, y1);
    if (x1 == x2 && y1 == y2) return;
    const int doubled = 2 * error;
    if (doubled >= dy) {
      error += dy;
      x1 += step_x;
    }
    if (doubled <= dx) {
      error += dx;
      y1 += step_y;
    }
  }
}

void DrawLine(State& s, int x1, int y1, int x2, int y2) {
  OnePixelLine(s, x1, y1, x2, y2);
  if (s.line_width == 3) {
    // The two extra lines lie across the main direction: above and below a mostly horizontal line,
    // left and right of a steep one. All three count as one line and one change.
    const bool wide = std::abs(x2 - x1) >= std::abs(y2 - y1);
    const int shift_x = wide ? 0 : 1;
    const int shift_y = wide ? 1 : 0;
    OnePixelLine(s, x1 - shift_x, y1 - shift_y, x2 - shift_x, y2 - shift_y);
    OnePixelLine(s, x1 + shift_x, y1 + shift_y, x2 + shift_x, y2 + shift_y);
  }
  ++s.counts.lines;
  Changed(s);
}

}  // namespace

void Clear() {
  State& s = TheScreen();
  std::lock_guard lock(s.mutex);
  s.pixels.fill(0);
  ++s.counts.clears;
  Changed(s);
}

void SetColour(int colour) {
  State& s = TheScreen();
  std::lock_guard lock(s.mutex);
  // Only the low four bits count: 17 selects colour 1.
  s.colour = colour & 15;
}

void SetLineWidth(int width) {
  State& s = TheScreen();
  std::lock_guard lock(s.mutex);
  s.line_width = width == 3 ? 3 : 1;
}

void SetTextScale(int factor) {
  State& s = TheScreen();
  std::lock_guard lock(s.mutex);
  s.text_scale = factor < 1 ? 1 : factor;
}

void MoveTo(int x, int y) {
  State& s = TheScreen();
  std::lock_guard lock(s.mutex);
  s.pen_x = x;
  s.pen_y = y;
  // Stored before the count rises, so move number n, from 0, lies in slot n % kPenMovesKept and
  // overwrites the oldest once the ring is full. LineRel moves the pen without an entry here.
  s.pen_moves[s.counts.moves % kPenMovesKept] = {x, y, s.colour};
  ++s.counts.moves;
}

void LineRel(int dx, int dy) {
  State& s = TheScreen();
  std::lock_guard lock(s.mutex);
  DrawLine(s, s.pen_x, s.pen_y, s.pen_x + dx, s.pen_y + dy);
  s.pen_x += dx;
  s.pen_y += dy;
}

void Line(int x1, int y1, int x2, int y2) {
  State& s = TheScreen();
  std::lock_guard lock(s.mutex);
  DrawLine(s, x1, y1, x2, y2);
}

void Text(int x, int y, std::string_view cp437) {
  State& s = TheScreen();
  std::lock_guard lock(s.mutex);
  const int scale = s.text_scale;
  const int advance = kGlyphSize * scale;
  for (const char character : cp437) {
    const font::Glyph glyph = font::GlyphOf(static_cast<std::uint8_t>(character));
    for (int row = 0; row < kGlyphSize; ++row) {
      for (int column = 0; column < kGlyphSize; ++column) {
        // Unlit dots are skipped, so what was drawn behind the text shows through.
        if (!font::Lit(glyph, column, row)) continue;
        for (int sy = 0; sy < scale; ++sy) {
          for (int sx = 0; sx < scale; ++sx) {
            Plot(s, x + column * scale + sx, y + row * scale + sy);
          }
        }
      }
    }
    x += advance;
  }
  ++s.counts.texts;
  Changed(s);
}

int Pixel(int x, int y) {
  State& s = TheScreen();
  std::lock_guard lock(s.mutex);
  ++s.counts.reads;
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return 0;
  return s.pixels[static_cast<std::size_t>(y * kWidth + x)];
}

void Reset() {
  State& s = TheScreen();
  std::lock_guard lock(s.mutex);
  s.pixels.fill(0);
  s.colour = colours::kWhite;
  s.line_width = 1;
  s.text_scale = 1;
  s.pen_x = 0;
  s.pen_y = 0;
  // With the move count at zero, RecentPenMoves returns none of the entries still in the ring.
  s.counts = Counts{};
  Changed(s);
}

Counts OperationCounts() {
  State& s = TheScreen();
  std::lock_guard lock(s.mutex);
  return s.counts;
}

std::vector<PenMove> RecentPenMoves() {
  State& s = TheScreen();
  std::lock_guard lock(s.mutex);
  const std::uint64_t kept = std::min<std::uint64_t>(s.counts.moves, kPenMovesKept);
  std::vector<PenMove> moves;
  // Oldest first. With a ring of 4 and 6 moves made, i runs from 2 to 5 and reads slots 2, 3, 0,
  // 1.
  for (std::uint64_t i = s.counts.moves - kept; i < s.counts.moves; ++i) {
    moves.push_back(s.pen_moves[i % kPenMovesKept]);
  }
  return moves;
}

void SetChangeListener(void (*listener)()) {
  TheScreen().listener.store(listener, std::memory_order_release);
}

std::uint64_t ChangeCount() {
  return TheScreen().changes.load(std::memory_order_acquire);
}

bool CopyIfChanged(std::uint64_t& seen, Pixels& out) {
  State& s = TheScreen();
  if (s.changes.load(std::memory_order_acquire) == seen) return false;
  std::lock_guard lock(s.mutex);
  // Read again under the mutex, so the count belongs to exactly the pixels copied.
  seen = s.changes.load(std::memory_order_relaxed);
  out = s.pixels;
  return true;
}

}  // namespace screen
