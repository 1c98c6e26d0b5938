// The page's program: a page has no command line (the desktop's src/main.cpp answers --help and
// --version first, and would bring in the C++ streams). Every run on the page is recorded, and
// the page offers its record once the run is over; a record the player opened on the page is
// watched instead of a run.
#include <emscripten.h>

#include "platform/web/page_records.h"
#include "record/commands.h"
#include "scores/high_scores.h"

namespace {

constexpr char kRunRecord[] = "QUINTAR.REC";
constexpr char kOpenedRecord[] = "OPENED.REC";

}  // namespace

// The page is being hidden, perhaps for good: the results entered so far are saved now, while
// the game stands still in a pause or a key read. A save that cannot be made now is made, or
// asked about, by the save when the player leaves.
extern "C" EMSCRIPTEN_KEEPALIVE void quintar_keep_scores() {
  KeepNewHighScores();
}

int main() {
  if (quintar_page_opened_record(kOpenedRecord) != 0) {
    return record::RunReplay(kOpenedRecord, 1);
  }
  const int exit_code = record::RunRecorded(kRunRecord);
  quintar_page_keep_record(kRunRecord);
  return exit_code;
}
