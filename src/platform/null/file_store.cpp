// The disk is the only store: a save holds nothing beyond the files service's own lock. The
// desktop's store is this one too.
#include "platform/file_store.h"

namespace file_store {

int BeginSave(const std::string&) {
  return 0;
}

bool EndSave(const std::string&, bool) {
  return true;
}

bool SavesAsItGoes() {
  return false;
}

void Journal(const std::string&, std::span<const std::uint8_t>) {}

}  // namespace file_store
