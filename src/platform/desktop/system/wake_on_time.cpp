#include "platform/desktop/system/wake_on_time.h"

#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

namespace wake_on_time {
namespace {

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

}  // namespace

void Ask() {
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

}  // namespace wake_on_time
