// The graphical listing of any table that loads: nothing of a line lies right of its name and
// score, whatever the name bytes are. A target of its own: drawing the text takes most of a run,
// and the loader's fuzzer runs the faster without it.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "game_state.h"
#include "high_score_input.h"
#include "platform/screen.h"
#include "scores/listings.h"

namespace {

using namespace fuzz;

// The screen is read in one copy: pixel by pixel, the reads would take most of each run.
void CheckNothingRightOfTheLines(const std::vector<std::string>& lines) {
  static screen::Pixels pixels;
  static constexpr std::array<std::uint8_t, screen::kWidth> kBlackRow{};
  std::uint64_t seen = 0;
  Check(screen::CopyIfChanged(seen, pixels));
  for (std::size_t rank = 1; rank <= 10; ++rank) {
    const int top = 100 + 25 * static_cast<int>(rank);
    const int end = std::min(160 + 16 * static_cast<int>(lines[rank - 1].size()), screen::kWidth);
    const auto right = static_cast<std::size_t>(screen::kWidth - end);
    for (int y = top; y < top + 16; ++y) {
      const auto row_end = static_cast<std::size_t>((y + 1) * screen::kWidth);
      Check(std::memcmp(&pixels[row_end - right], kBlackRow.data(), right) == 0);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!LoadAsFile(data, size)) return 0;
  std::vector<std::string> lines;
  for (std::size_t rank = 1; rank <= 10; ++rank) {
    lines.push_back(ListingLine(data + kRecordSize * (rank - 1)));
  }
  Game.HighScoreRank = static_cast<std::int16_t>(size % 11);
  screen::SetTextScale(2);
  ShowHighScores();
  CheckNothingRightOfTheLines(lines);
  return 0;
}
