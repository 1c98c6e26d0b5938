#include "platform/calibrated_wait.h"

#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>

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

// The game thread asks to be woken on time: no timer slack (the system would otherwise let a
// sleep run 50 microseconds late, to wake several sleepers at once), and a short turn on the
// processor, so that on a busy machine its wake-up does not wait for another process's turn to
// end. Both ask nothing of other processes; where the system knows neither, pauses are only less
// exact.
//
// The first version of the system's scheduling attributes; the C library has no declaration.
struct SchedulingAttributes {
  std::uint32_t size = sizeof(SchedulingAttributes);
  std::uint32_t policy = SCHED_OTHER;
  std::uint64_t flags = 0;
  std::int32_t nice = 0;
  std::uint32_t priority = 0;
  std::uint64_t runtime_nanoseconds = 0;  // for SCHED_OTHER: the length of a turn
  std::uint64_t deadline_nanoseconds = 0;
  std::uint64_t period_nanoseconds = 0;
};

void WakeOnTime() {
  thread_local const bool asked = [] {
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    SchedulingAttributes attributes;
    attributes.nice = getpriority(PRIO_PROCESS, 0);
    attributes.runtime_nanoseconds = 300'000;
    syscall(SYS_sched_setattr, 0, &attributes, 0U);
    return true;
  }();
  (void)asked;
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
