#include "platform/calibrated_wait.h"

#include <sys/prctl.h>

#include <atomic>
#include <chrono>
#include <cmath>

#include "platform/quit.h"

namespace calibrated_wait {
namespace {

using Clock = std::chrono::steady_clock;

std::atomic<double> iteration_microseconds{0};

// The last stretch of every pause is spun: waking from a sleep takes the system a little while,
// and the shortest pause (2.79 ms) must keep its length to a few tens of microseconds.
constexpr auto kSpunStretch = std::chrono::microseconds(200);

// The system may otherwise let a sleep run 50 microseconds past its deadline, to wake several
// sleepers at once.
void WakeOnTime() {
  thread_local const bool set = prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL) == 0;
  (void)set;
}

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
  WakeOnTime();
  if (quit::SleepUntil(deadline - kSpunStretch)) throw quit::QuitRequest{};
  while (Clock::now() < deadline) quit::ThrowIfRequested();
}

}  // namespace calibrated_wait
