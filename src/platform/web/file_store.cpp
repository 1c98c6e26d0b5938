// The page's storage, shared by the page's tabs, is where the high-score file is kept: a save
// takes it from there under the tabs' common lock and puts it back before releasing it, so that
// two tabs that save one after the other keep each other's entries. What a save is about to put
// in goes to the tab's journal first, in the same task, since the lock may take a while.
#include "platform/file_store.h"

#include <cerrno>

#include "platform/web/page.h"

namespace file_store {

int BeginSave(const std::string& name) {
  return quintar_page_begin_save(name.c_str()) == 0 ? 0 : EACCES;
}

bool EndSave(const std::string& name, bool keep) {
  return quintar_page_end_save(name.c_str(), keep ? 1 : 0) != 0;
}

// A tab may be closed, or a browser quit or a phone's hidden page dropped, without a word.
bool SavesAsItGoes() {
  return true;
}

void Journal(const std::string& name, std::span<const std::uint8_t> entries) {
  quintar_page_journal(name.c_str(), entries.data(), entries.size());
}

}  // namespace file_store
