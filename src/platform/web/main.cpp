// The page's program: a page has no command line (the desktop's src/main.cpp answers --help and
// --version first, and would bring in the C++ streams). Every run on the page is recorded, and
// the page offers its record once the run is over; a record the player opened on the page is
// watched instead of a run.
#include "platform/web/page_records.h"
#include "record/commands.h"

namespace {

constexpr char kRunRecord[] = "QUINTAR.REC";
constexpr char kOpenedRecord[] = "OPENED.REC";

}  // namespace

int main() {
  if (quintar_page_opened_record(kOpenedRecord) != 0) {
    return record::RunReplay(kOpenedRecord, 1);
  }
  const int exit_code = record::RunRecorded(kRunRecord);
  quintar_page_keep_record(kRunRecord);
  return exit_code;
}
