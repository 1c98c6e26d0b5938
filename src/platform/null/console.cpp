// A console whose reader has gone from the start: nothing written reaches anyone.
#include "platform/console.h"

namespace console {

void Clear(process::Caller) {}

void SetColour(int, process::Caller) {}

void Write(std::string_view, process::Caller) {}

void WriteUtf8(std::string_view, process::Caller) {}

void EndLine(process::Caller) {}

void FreshLine(process::Caller) {}

bool OutputGone() {
  return true;
}

}  // namespace console
