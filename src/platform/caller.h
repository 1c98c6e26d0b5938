// The game routine that called a platform service: a run-time error report names it.
#pragma once

namespace process {

struct Caller {
  const char* routine;
  // As a default argument, this names the routine that made the call.
  static constexpr Caller Here(const char* routine = __builtin_FUNCTION()) { return {routine}; }
};

}  // namespace process
