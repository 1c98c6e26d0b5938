#include "platform/calibrated_wait.h"

#include <emscripten.h>

#include "platform/quit.h"
#include "platform/web/page.h"

namespace calibrated_wait {
namespace {

double iteration_milliseconds = 0;

// The browser's timers wake a little late, never early; the last stretch of a pause waits on
// the clock so that the pause ends on time. A millisecond costs little of a pause that lasts
// several.
constexpr double kSpunMilliseconds = 1.0;

}  // namespace

void SetIterationMicroseconds(double microseconds) {
  iteration_milliseconds = microseconds / 1000.0;
}

void Wait(std::int32_t passes, std::uint16_t inner) {
  quit::ThrowIfRequested();
  if (passes < 1) return;
  const double deadline =
      emscripten_get_now() + static_cast<double>(passes) * inner * iteration_milliseconds;
  // The page yields to the browser in between, so a quit reaches the game here.
  while (emscripten_get_now() < deadline - kSpunMilliseconds) {
    quintar_page_sleep_until(deadline - kSpunMilliseconds);
    quit::ThrowIfRequested();
  }
  while (emscripten_get_now() < deadline) {
  }
}

}  // namespace calibrated_wait
