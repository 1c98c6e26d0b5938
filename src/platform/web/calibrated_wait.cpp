#include "platform/calibrated_wait.h"

#include "platform/quit.h"
#include "platform/web/page.h"

namespace calibrated_wait {
namespace {

double iteration_milliseconds = 0;

// The browser's timers fire up to a millisecond early or late, and a timer set from a timer's
// callback, as every wake of the game is, waits at least 4 ms. So a pause sleeps until 1.5 ms
// before its deadline, never sleeps again for less than 5 ms, and waits out the rest on the
// clock: it ends on time for a few milliseconds of spinning per pause.
constexpr double kSpunMilliseconds = 1.5;
constexpr double kShortestSleepMilliseconds = 5.0;

}  // namespace

void SetIterationMicroseconds(double microseconds) {
  iteration_milliseconds = microseconds / 1000.0;
}

void Wait(std::int32_t passes, std::uint16_t inner) {
  quit::ThrowIfRequested();
  if (passes < 1) return;
  const double deadline =
      quintar_page_now() + static_cast<double>(passes) * inner * iteration_milliseconds;
  // The page yields to the browser in between, so a quit reaches the game here.
  while (deadline - quintar_page_now() > kShortestSleepMilliseconds) {
    quintar_page_sleep_until(deadline - kSpunMilliseconds);
    quit::ThrowIfRequested();
  }
  while (quintar_page_now() < deadline) {
  }
}

}  // namespace calibrated_wait
