#include "platform/run.h"

#include <emscripten.h>

#include "platform/files.h"
#include "platform/player/console/console_session.h"
#include "platform/process.h"
#include "platform/quit.h"
#include "platform/web/page.h"

extern "C" {

// The page is going away (closed, reloaded, left): as after a quit request on the desktop, the
// game ends at its next pause or key read and saves the high scores.
EMSCRIPTEN_KEEPALIVE void quintar_quit() {
  quit::Request();
}
}

namespace platform {

// The game runs on the page's one thread; its pauses and key reads give the thread back to the
// browser until they are over.
int Run(const GameEntry& game) {
  // The game's files live in memory while the page is open; the high-score file is kept in the
  // page's storage between visits, by the save itself (file_store.cpp).
  quintar_page_load_file(files::kHighScoreFileName);
  const int code = process::RunToExitCode(game);
  console_session::Leave();
  quintar_page_run_ended(code);
  return code;
}

}  // namespace platform
