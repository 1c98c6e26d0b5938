// The test backend's controls: the headless machine (src/platform/headless) with scripted keys,
// the console and the tones recorded, failures on request and its virtual time steered. Only the
// tests link them; the record checkers run the machine unwatched.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/headless/machine.h"
#include "platform/timer.h"

namespace headless {

// A fresh machine: screen, keys, console, tones, clocks, graphics, quit flag and counters.
void Reset();

// Keys as the keyboard delivers them: each byte is one key; use PushExtended for 0 + scan code.
void PushKeys(std::string_view keys);
void PushExtended(std::uint8_t scan_code);
// Runs `hook` at every key poll and read, before it looks at the buffer (lets a test type a key
// "during" a pause, or count polls).
void OnKeyboardCall(void (*hook)());
std::uint64_t KeyPolls();  // calls of keyboard::KeyPressed
std::uint64_t KeyReads();  // calls of keyboard::ReadKey

// The console as written: text in code page 437 ('\n' for a line end) with its colours; text
// written as UTF-8 is kept as its bytes.
struct ConsoleRun {
  int colour;
  std::string text;
};
std::vector<ConsoleRun> ConsoleRuns();
std::string ConsoleText();
int ConsoleClears();
// Makes every console call stop with this run-time error number, like a broken terminal; 0 mends
// it.
void FailConsole(int error_number);

// The speaker: every Sound and NoSound with the iteration count (busy loop and pauses) at that
// moment.
struct ToneEvent {
  int hertz;  // 0 for NoSound
  std::uint64_t at_iteration;
};
std::vector<ToneEvent> ToneEvents();

// Busy loop and pauses: inner iterations run or waited for so far, and every call as (passes,
// inner), with whether it was a pause (calibrated_wait::Wait) or the busy loop itself.
std::uint64_t BusyIterations();
struct BusyCall {
  std::int32_t passes;
  std::uint16_t inner;
  bool waited;
};
std::vector<BusyCall> BusyCalls();
// Runs `hook` at every pause and busy-loop run, with its passes, before it looks at the quit flag
// (lets a test quit "during" a pause).
void OnPause(void (*hook)(std::int32_t passes));
void SetMicrosecondsPerIteration(double microseconds);
// The n-th run of the busy loop of more than one pass from now on takes `extra_microseconds[n]`
// longer than its iterations (a process stopped or slowed meanwhile); later runs take nothing
// extra.
void SlowBusyLoopRuns(std::vector<std::int64_t> extra_microseconds);
// What the speed measurement handed over as the time of one iteration; 0 until it did.
double IterationMicroseconds();
// The monotonic clock reads in steps of this many microseconds (0: every microsecond), moving on
// at a moment within each step when it jitters (stepped_clock.h).
void SetClockStep(double microseconds, bool jitters);
void SetTimeOfDay(timer::TimeOfDay time);  // the time of day stands still unless set

// Graphics: make driver registration or opening fail, and see whether the screen is open.
void FailDriverRegistration(int code, std::string message);
void FailOpen(int code);
bool GraphicsOpen();
int GraphicsOpens();

// The store of saved files: like the browser's page, one that saves every result as it is
// entered (false: like the desktop, only when the player leaves); one that refuses every save
// while `refused`; the saves it saw begin and keep a file; and the last entries journaled, with
// the number of saves that had begun by then.
void SaveAsItGoes(bool as_it_goes);
void RefuseStore(bool refused);
int StoreBegins();
int StoreKeeps();
struct StoreJournal {
  std::vector<std::uint8_t> entries;
  int begins_before = 0;
};
std::optional<StoreJournal> LastJournal();
void ResetStore();

}  // namespace headless
