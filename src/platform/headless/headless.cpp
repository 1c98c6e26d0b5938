// The test backend. Everything runs on the calling thread; time is virtual.
#include "platform/headless/headless.h"

#include <cerrno>
#include <utility>

#include "platform/busy_loop.h"
#include "platform/calibrated_wait.h"
#include "platform/colours.h"
#include "platform/console.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "platform/quit.h"
#include "platform/run.h"
#include "platform/screen.h"
#include "platform/shared/key_buffer.h"
#include "platform/speaker.h"

namespace {

// The initial values here are what Reset restores, since it assigns a new Machine; a field added
// here is reset with the rest and needs an initial value that suits the start of a test.
struct Machine {
  void (*keyboard_hook)() = nullptr;
  std::uint64_t key_polls = 0;
  std::uint64_t key_reads = 0;

  std::vector<headless::ConsoleRun> console;
  int console_colour = colours::kLightGrey;
  int console_clears = 0;
  int console_error = 0;

  std::vector<headless::ToneEvent> tones;

  void (*pause_hook)(std::int32_t) = nullptr;
  std::uint64_t busy_iterations = 0;
  std::vector<headless::BusyCall> busy_calls;
  // As on a machine of today: the speed measurement's 6,000,000 iterations take 15 ms.
  double microseconds_per_iteration = 15'000.0 / 6'000'000;
  // Only remembered for IterationMicroseconds(); the virtual clock goes by
  // microseconds_per_iteration.
  double handed_over_iteration_microseconds = 0;
  std::vector<std::int64_t> busy_loop_slowdowns;
  // Index of the next run in busy_loop_slowdowns; it keeps counting past the end of that list.
  std::size_t busy_loop_runs = 0;
  std::int64_t slowed_microseconds = 0;  // added to the clock by slowed runs
  timer::TimeOfDay time_of_day;

  int driver_error = 0;
  std::string driver_message;
  int open_error = 0;
  int result = 0;
  bool graphics_open = false;
  int graphics_opens = 0;
};

Machine& TheMachine() {
  static Machine machine;
  return machine;
}

// The hook goes before the quit check, so a quit it requests ends this very call. Callers look at
// the key buffer only afterwards, so a key it pushes is seen at once.
void OnKeyboard() {
  if (TheMachine().keyboard_hook) TheMachine().keyboard_hook();
  quit::ThrowIfRequested();
}

// Each console function calls this before it touches the record, so an error set with FailConsole
// is raised ahead of the change.
void ConsoleCall(process::Caller where) {
  if (TheMachine().console_error != 0) {
    process::RunTimeError(TheMachine().console_error, where);
  }
}

// Runs are never empty: a line end is needed exactly when the last one does not end in one.
void Record(std::string_view text) {
  if (text.empty()) return;
  Machine& m = TheMachine();
  // The colour is compared when text arrives, not when it is set. Writing "a" in colour 7, setting
  // 4 and then 7 again, and writing "b" gives one run "ab"; a colour that no text used leaves no
  // trace.
  if (m.console.empty() || m.console.back().colour != m.console_colour) {
    m.console.push_back({m.console_colour, ""});
  }
  m.console.back().text += text;
}

}  // namespace

namespace headless {

void Reset() {
  // Hooks, requested failures and the clock's rate go too, so a test sets them after this call.
  // The screen, the key buffer and the quit flag are kept outside Machine and need their own
  // resets, or one test's keys would reach the next.
  TheMachine() = Machine{};
  screen::Reset();
  key_buffer::Discard();
  quit::Reset();
}

void PushKeys(std::string_view keys) {
  // The cast keeps codes above 127 intact where char is signed: the byte 0xE1 arrives as 225, not
  // as a negative number.
  for (const char key : keys) key_buffer::PushKey(static_cast<std::uint8_t>(key));
}

void PushExtended(std::uint8_t scan_code) {
  key_buffer::PushExtended(scan_code);
}

void OnKeyboardCall(void (*hook)()) {
  TheMachine().keyboard_hook = hook;
}

std::uint64_t KeyPolls() {
  return TheMachine().key_polls;
}

std::uint64_t KeyReads() {
  return TheMachine().key_reads;
}

std::vector<ConsoleRun> ConsoleRuns() {
  return TheMachine().console;
}

std::string ConsoleText() {
  std::string text;
  for (const ConsoleRun& run : TheMachine().console) text += run.text;
  return text;
}

int ConsoleClears() {
  return TheMachine().console_clears;
}

void FailConsole(int error_number) {
  TheMachine().console_error = error_number;
}

std::vector<ToneEvent> ToneEvents() {
  return TheMachine().tones;
}

std::uint64_t BusyIterations() {
  return TheMachine().busy_iterations;
}

std::vector<BusyCall> BusyCalls() {
  return TheMachine().busy_calls;
}

void OnPause(void (*hook)(std::int32_t passes)) {
  TheMachine().pause_hook = hook;
}

void SetMicrosecondsPerIteration(double microseconds) {
  TheMachine().microseconds_per_iteration = microseconds;
}

void SlowBusyLoopRuns(std::vector<std::int64_t> extra_microseconds) {
  TheMachine().busy_loop_slowdowns = std::move(extra_microseconds);
  // Counting restarts so that the first entry belongs to the next run, however many went before.
  // Time already added by earlier slowdowns stays in the clock, which therefore does not jump
  // back.
  TheMachine().busy_loop_runs = 0;
}

double IterationMicroseconds() {
  return TheMachine().handed_over_iteration_microseconds;
}

void SetTimeOfDay(timer::TimeOfDay time) {
  TheMachine().time_of_day = time;
}

void FailDriverRegistration(int code, std::string message) {
  TheMachine().driver_error = code;
  TheMachine().driver_message = std::move(message);
}

void FailOpen(int code) {
  TheMachine().open_error = code;
}

bool GraphicsOpen() {
  return TheMachine().graphics_open;
}

int GraphicsOpens() {
  return TheMachine().graphics_opens;
}

}  // namespace headless

namespace graphics {

int RegisterDriver() {
  TheMachine().result = TheMachine().driver_error;
  return TheMachine().driver_error;
}

void Open() {
  // Each attempt is counted, failed ones too, but only a successful one marks the screen open and
  // resets it.
  Machine& m = TheMachine();
  ++m.graphics_opens;
  m.result = m.open_error;
  if (m.open_error != 0) return;
  m.graphics_open = true;
  screen::Reset();
}

int Result() {
  // Copied before it is cleared, so a second call gives 0 until RegisterDriver or Open stores a
  // new result.
  const int result = TheMachine().result;
  TheMachine().result = 0;
  return result;
}

std::string ErrorMessage(int code) {
  if (code == 0) return "No error";
  // Reached only for a code other than 0, so an unset driver_error cannot match. A code set with
  // FailOpen alone, say 7, gets the general text "Graphics error 7".
  if (code == TheMachine().driver_error) return TheMachine().driver_message;
  return "Graphics error " + std::to_string(code);
}

void Close() {
  TheMachine().graphics_open = false;
}

}  // namespace graphics

namespace console {

void Clear(process::Caller where) {
  ConsoleCall(where);
  ++TheMachine().console_clears;
}

void SetColour(int colour, process::Caller where) {
  ConsoleCall(where);
  TheMachine().console_colour = colour;
}

void Write(std::string_view cp437, process::Caller where) {
  ConsoleCall(where);
  Record(cp437);
}

void WriteUtf8(std::string_view utf8, process::Caller where) {
  ConsoleCall(where);
  Record(utf8);
}

void EndLine(process::Caller where) {
  ConsoleCall(where);
  Record("\n");
}

// The recorded console never goes away.
bool OutputGone() {
  return false;
}

void FreshLine(process::Caller where) {
  ConsoleCall(where);
  const std::vector<headless::ConsoleRun>& console = TheMachine().console;
  // An empty console counts as the start of a line. The line end is recorded in the current
  // colour, so after a colour change it begins a run of its own.
  if (!console.empty() && !console.back().text.ends_with('\n')) Record("\n");
}

}  // namespace console

namespace keyboard {

bool KeyPressed() {
  ++TheMachine().key_polls;
  OnKeyboard();
  return !key_buffer::Empty();
}

std::uint8_t ReadKey() {
  ++TheMachine().key_reads;
  OnKeyboard();
  // An empty buffer is an error here rather than a reason to wait: with everything on one thread,
  // no key could arrive later.
  if (const auto key = key_buffer::TryPop()) return *key;
  throw headless::ScriptExhausted{};
}

}  // namespace keyboard

namespace speaker {

void Sound(int hertz) {
  // Stamped with the iteration count, so a tone's length is the difference between its stamp and
  // the next event's.
  TheMachine().tones.push_back({hertz, TheMachine().busy_iterations});
}

void NoSound() {
  TheMachine().tones.push_back({0, TheMachine().busy_iterations});
}

}  // namespace speaker

namespace timer {

TimeOfDay Now() {
  return TheMachine().time_of_day;
}

std::int64_t MonotonicMicroseconds() {
  const Machine& m = TheMachine();
  // The whole total is multiplied and then cut to whole microseconds, so fractions are not lost
  // call by call: at the default rate 100 iterations show as 0 and 400 as 1. A changed rate also
  // applies to iterations already counted, so it moves the clock's present reading.
  return m.slowed_microseconds + static_cast<std::int64_t>(static_cast<double>(m.busy_iterations) *
                                                           m.microseconds_per_iteration);
}

}  // namespace timer

namespace {

void CountIterations(std::int32_t passes, std::uint16_t inner, bool waited) {
  Machine& m = TheMachine();
  // Hook, quit check, record: when the hook requests a quit, the exception leaves before this call
  // is recorded or its iterations are counted.
  if (m.pause_hook) m.pause_hook(passes);
  quit::ThrowIfRequested();
  m.busy_calls.push_back({passes, inner, waited});
  // A call with zero or negative passes is recorded but takes no time; cast to unsigned, a
  // negative count would become enormous. Widening before the product matters as well: 100,000
  // passes of 60,000 make 6,000,000,000, more than 32 bits hold.
  if (passes > 0) m.busy_iterations += static_cast<std::uint64_t>(passes) * inner;
}

}  // namespace

namespace busy_loop {

void Run(std::int32_t passes, std::uint16_t inner) {
  Machine& m = TheMachine();
  // With slowdowns {0, 500} the first run adds nothing, the second 500 microseconds, and later
  // ones find the list used up. The delay is added before the iterations are counted, so a pause
  // hook that reads the clock already sees it.
  if (m.busy_loop_runs < m.busy_loop_slowdowns.size()) {
    m.slowed_microseconds += m.busy_loop_slowdowns[m.busy_loop_runs];
  }
  ++m.busy_loop_runs;
  CountIterations(passes, inner, false);
}

void BetweenRuns() {
  quit::ThrowIfRequested();
}

}  // namespace busy_loop

namespace calibrated_wait {

void SetIterationMicroseconds(double microseconds) {
  TheMachine().handed_over_iteration_microseconds = microseconds;
}

// A pause takes as long as its iterations would in the busy loop on this virtual machine.
void Wait(std::int32_t passes, std::uint16_t inner) {
  // Goes round Run, so a pause uses up no entry of the slowdown list.
  CountIterations(passes, inner, true);
}

}  // namespace calibrated_wait

namespace platform {

int Run(GameEntry game) {
  return process::RunToExitCode(game);
}

}  // namespace platform
