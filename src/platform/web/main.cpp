// The page's program: a page has no command line (the desktop's src/main.cpp answers --help and
// --version first, and would bring in the C++ streams). Every run on the page is recorded, and
// the page offers its record once the run is over; a record the player opened on the page is
// watched instead of a run. Beside a world table, each game is dealt from the table's seed and
// the games that entered a name are handed to the page to send.
#include <emscripten.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/shared/cp437.h"
#include "platform/web/page_records.h"
#include "platform/web/page_table.h"
#include "record/commands.h"
#include "record/table_recorder.h"
#include "scores/high_scores.h"

namespace {

constexpr char kRunRecord[] = "QUINTAR.REC";
constexpr char kOpenedRecord[] = "OPENED.REC";

class PageSeeds : public record::SeedDealer {
 public:
  std::optional<std::uint32_t> Deal() override {
    std::uint32_t seed = 0;
    if (quintar_page_table_seed(&seed) == 0) return std::nullopt;
    return seed;
  }
};

}  // namespace

// The page is being hidden, perhaps for good: the results entered so far are saved now, while
// the game stands still in a pause or a key read. A save that cannot be made now is made, or
// asked about, by the save when the player leaves.
extern "C" EMSCRIPTEN_KEEPALIVE void quintar_keep_scores() {
  KeepNewHighScores();
}

// A journal that a tab gone left behind (`journal_length` bytes of records) into the stored
// file (`stored_length` bytes; none: the built-in table): the new file's bytes go to `table`,
// which has room for a whole file; their number.
extern "C" EMSCRIPTEN_KEEPALIVE std::size_t quintar_table_with_journal(const std::uint8_t* stored,
                                                                       std::size_t stored_length,
                                                                       const std::uint8_t* journal,
                                                                       std::size_t journal_length,
                                                                       std::uint8_t* table) {
  const std::vector<std::uint8_t> merged =
      TableWithJournal({stored, stored_length}, {journal, journal_length});
  std::copy(merged.begin(), merged.end(), table);
  return merged.size();
}

int main() {
  if (quintar_page_opened_record(kOpenedRecord) != 0) {
    const int exit_code = record::RunReplay(kOpenedRecord, 1);
    quintar_page_record_played(kOpenedRecord, exit_code);
    return exit_code;
  }
  static PageSeeds seeds;
  static record::TableRecorder recorder(kRunRecord, seeds);
  const int exit_code = record::RunRecordedBy(recorder, kRunRecord);
  for (const record::NamedGame& named : recorder.Named()) {
    quintar_page_table_named(static_cast<int>(named.game) + 1,
                             cp437::ToUtf8(named.name.View()).c_str());
  }
  quintar_page_keep_record(kRunRecord);
  return exit_code;
}
