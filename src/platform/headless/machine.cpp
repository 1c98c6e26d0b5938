/*
 * Holds the one machine that all callers share, made on first use.
 */
#include "platform/headless/machine.h"

namespace headless {

Machine& TheMachine() {
  static Machine machine;
  return machine;
}

}  // namespace headless
