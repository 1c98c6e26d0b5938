/*
 * Holds the one framebuffer with its pen, colour and operation counts, and lets other threads
 * follow its changes. Drawing calls take the mutex, write pixels, and finish in Changed, which
 * raises the change count and calls the listener. A viewer compares that count with the last one
 * it saw and copies the pixels through CopyIfChanged. Settings such as colour or pen position
 * raise no change, as they alter no pixel.
 */
#include "platform/screen.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <mutex>

#include "platform/colours.h"
#include "platform/shared/font.h"
#include "platform/shared/line_raster.h"
#include "platform/shared/path_stamp.h"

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
  std::atomic<std::uint64_t> changes{0};
  std::atomic<void (*)()> listener{nullptr};
  path_stamp::PathStamp stamp;
};

State& TheScreen() {
  static State state;
  return state;
}

// Callers hold the lock, so only one thread at a time writes the count.
void Changed(State& s) {
  s.changes.store(s.changes.load(std::memory_order_relaxed) + 1, std::memory_order_release);
  // The listener runs while the lock is held, and the mutex is not recursive: it must not call
  // anything here that locks, such as CopyIfChanged. ChangeCount takes no lock.
  if (const auto listener = s.listener.load(std::memory_order_acquire)) listener();
}

// Callers hold the lock.
line_raster::Surface Framebuffer(State& s) {
  return {s.pixels.data(), kWidth, kHeight, static_cast<std::uint8_t>(s.colour)};
}

// Callers hold the lock.
void Plot(State& s, int x, int y) {
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
  s.pixels[static_cast<std::size_t>(y * kWidth + x)] = static_cast<std::uint8_t>(s.colour);
}

// Callers hold the lock.
void DrawLine(State& s, int x1, int y1, int x2, int y2) {
  line_raster::Surface framebuffer = Framebuffer(s);
  line_raster::Draw(framebuffer, s.line_width, x1, y1, x2, y2);
  // Counts calls, not strokes: a line of width 3 adds one.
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
  // Keeps the low four bits, so 17 becomes 1 and -1 becomes 15.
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
  // The slot comes from the count before it is raised; RecentPenMoves relies on that to find the
  // newest entry at moves - 1.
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

// Tries the stamp first and falls back to separate lines. Pixels, pen and line count end as with
// one LineRel per offset, but the change is announced once for the whole path.
void LinesRel(std::span<const Offset> path) {
  if (path.empty()) return;
  State& s = TheScreen();
  std::lock_guard lock(s.mutex);
  const auto colour = static_cast<std::uint8_t>(s.colour);
  const bool stamped = s.stamp.Draw(s.pixels, path, s.line_width, s.pen_x, s.pen_y, colour);
  line_raster::Surface framebuffer = Framebuffer(s);
  int x = s.pen_x;
  int y = s.pen_y;
  // Runs even when the stamp has drawn everything, since the pen must still end at the path's last
  // point.
  for (const Offset offset : path) {
    if (!stamped) line_raster::Draw(framebuffer, s.line_width, x, y, x + offset.dx, y + offset.dy);
    x += offset.dx;
    y += offset.dy;
  }
  s.pen_x = x;
  s.pen_y = y;
  s.counts.lines += path.size();
  Changed(s);
}

// Leaves the pen where it was, unlike LineRel.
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
    // Cast first because char may be signed, which would make codes above 127 negative.
    const font::Glyph glyph = font::GlyphOf(static_cast<std::uint8_t>(character));
    for (int row = 0; row < kGlyphSize; ++row) {
      for (int column = 0; column < kGlyphSize; ++column) {
        if (!font::Lit(glyph, column, row)) continue;
        // Each lit dot becomes a square of scale by scale pixels: at scale 2 and x = 10, column 3
        // covers 16 and 17. Unlit dots keep the background.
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
  // With moves back at 0, RecentPenMoves returns nothing, though the ring keeps its old entries.
  // The change count is left running, so that a viewer's `seen` value still tells old from new.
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
  // Oldest first. Were kPenMovesKept 4, after 6 moves this would read slots 2, 3, 0 and 1.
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
  // Looked at without the lock, so that polling an unchanged screen never holds up drawing. The
  // count starts at 0, so a `seen` of 0 gets no copy before the first change.
  if (s.changes.load(std::memory_order_acquire) == seen) return false;
  std::lock_guard lock(s.mutex);
  // Read again under the lock, so that the number matches the pixels copied even if more was drawn
  // since the first look.
  seen = s.changes.load(std::memory_order_relaxed);
  out = s.pixels;
  return true;
}

}  // namespace screen
