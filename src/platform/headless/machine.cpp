/*
 * Keeps the one machine the headless services share; Reset renews it together with the state held
 * outside it.
 */
#include "platform/headless/machine.h"

#include "platform/quit.h"
#include "platform/screen.h"
#include "platform/shared/key_buffer.h"

namespace headless {

Machine& TheMachine() {
  static Machine machine;
  return machine;
}

void Reset() {
  TheMachine() = Machine{};
  screen::Reset();
  key_buffer::Discard();
  quit::Reset();
  ResetStore();
}

}  // namespace headless
