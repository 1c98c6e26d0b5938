#include "platform/busy_loop.h"
#include "platform/quit.h"
#include "platform/web/page.h"

namespace busy_loop {

// The page's one thread is the browser's too: the measurement hands it back after every run, so
// that no run of the browser's tasks takes longer than one run of the loop.
void BetweenRuns() {
  quintar_page_give_way();
  quit::ThrowIfRequested();
}

}  // namespace busy_loop
