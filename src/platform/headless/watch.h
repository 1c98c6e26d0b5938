// The moments of the headless machine a watcher may look at or step into. The record checkers
// link no watcher (unwatched.cpp: nothing happens at them); the tests link their controls
// (tests/support/headless), which count, record and steer there.
#pragma once

#include <cstdint>

namespace headless::watch {

// Every key poll (`read` false) and key read, before the quit flag is looked at.
void KeyboardCall(bool read);

// Every run of the busy loop and every pause, before the quit flag is looked at; and, once it
// is known that the call runs, its iterations.
void Pausing(std::int32_t passes);
void Counted(std::int32_t passes, std::uint16_t inner, bool waited);

// How many microseconds longer than its iterations this run of the busy loop of more than one
// pass takes (a process stopped or slowed meanwhile).
std::int64_t BusyLoopRunDelay();

}  // namespace headless::watch
