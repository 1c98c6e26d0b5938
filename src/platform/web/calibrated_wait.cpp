#include "platform/calibrated_wait.h"

#include "platform/busy_loop.h"
#include "platform/quit.h"
#include "platform/web/page.h"
#include "platform/web/pause_timeline.h"

namespace calibrated_wait {
namespace {

// The page's clock, its sleep (the page yields to the browser in between, so a quit reaches the
// game there) and the busy loop.
struct Page {
  double Now() { return quintar_page_now(); }
  void SleepUntil(double moment) { quintar_page_sleep_until(moment); }
  void Spin(std::int32_t passes, std::uint16_t inner) { busy_loop::Run(passes, inner); }
  void ThrowIfQuit() { quit::ThrowIfRequested(); }
};

Page page;
pause_timeline::Timeline<Page> timeline(page);
double iteration_milliseconds = 0;

}  // namespace

void SetIterationMicroseconds(double microseconds) {
  iteration_milliseconds = microseconds / 1000.0;
  timeline.SetIterationMilliseconds(iteration_milliseconds);
}

void Wait(std::int32_t passes, std::uint16_t inner) {
  quit::ThrowIfRequested();
  if (passes < 1) return;
  timeline.Wait(static_cast<double>(passes) * inner * iteration_milliseconds);
}

}  // namespace calibrated_wait
