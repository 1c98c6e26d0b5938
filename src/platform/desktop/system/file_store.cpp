#include "platform/file_store.h"

namespace file_store {

// The disk is the store: the files service locks and writes it directly.
int BeginSave(const std::string&) {
  return 0;
}

bool EndSave(const std::string&, bool) {
  return true;
}

bool SavesAsItGoes() {
  return false;
}

}  // namespace file_store
