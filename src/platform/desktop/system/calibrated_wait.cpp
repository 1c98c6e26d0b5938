#include "platform/calibrated_wait.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>

#include "platform/desktop/sdl/wake_up.h"
#include "platform/desktop/system/wake_on_time.h"
#include "platform/quit.h"

namespace calibrated_wait {
namespace {

using Clock = std::chrono::steady_clock;

std::atomic<double> iteration_microseconds{0};

// The last stretch of every pause is spun on the clock: an idle processor takes some tens of
// microseconds to wake the sleeper, and the shortest pause (2.79 ms) must keep its length to
// less than 1 %. Measured with `make bench`: woken at the deadline itself it ran up to 2 % long,
// with 100 microseconds spun every pause kept within 0.2 %; spinning longer only costs more, and
// on a busy machine a thread that spins longer is more often put aside in its spin.
constexpr auto kSpunStretch = std::chrono::microseconds(100);

}  // namespace

void SetIterationMicroseconds(double microseconds) {
  iteration_microseconds.store(microseconds, std::memory_order_relaxed);
}

void Wait(std::int32_t passes, std::uint16_t inner) {
  quit::ThrowIfRequested();
  if (passes < 1) return;
  const Clock::time_point deadline =
      Clock::now() + std::chrono::nanoseconds(std::llround(
                         static_cast<double>(passes) * inner *
                         iteration_microseconds.load(std::memory_order_relaxed) * 1000));
  wake_on_time::Ask();
  // What the game drew before the pause is whole: the window shows it now.
  sdl::wake_up::GameWaits();
  if (quit::SleepUntil(deadline - kSpunStretch)) throw quit::QuitRequest{};
  while (Clock::now() < deadline) quit::ThrowIfRequested();
}

}  // namespace calibrated_wait
