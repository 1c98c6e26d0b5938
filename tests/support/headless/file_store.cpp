/*
 * Keeps no file bytes, only a tally of what the game asked of the store. Tests set two switches
 * through the headless functions; the file_store calls answer from them and record saves and
 * journals. Both sides share one static record, which ResetStore replaces whole.
 */
#include "platform/file_store.h"

#include <cerrno>
#include <optional>

#include "headless/controls.h"

namespace {

struct Store {
  bool as_it_goes = false;
  bool refused = false;
  int begins = 0;
  int keeps = 0;
  std::optional<headless::StoreJournal> journal;
};

Store& TheStore() {
  static Store store;
  return store;
}

}  // namespace

namespace headless {

void SaveAsItGoes(bool as_it_goes) {
  TheStore().as_it_goes = as_it_goes;
}

void RefuseStore(bool refused) {
  TheStore().refused = refused;
}

int StoreBegins() {
  return TheStore().begins;
}

int StoreKeeps() {
  return TheStore().keeps;
}

std::optional<StoreJournal> LastJournal() {
  return TheStore().journal;
}

void ResetStore() {
  TheStore() = Store{};
}

}  // namespace headless

namespace file_store {

// The test's files are on the disk, which is the store; only its refusal is made up.
int BeginSave(const std::string&) {
  // Counted before the refusal is looked at, so a refused save also shows in StoreBegins.
  ++TheStore().begins;
  return TheStore().refused ? EACCES : 0;
}

bool EndSave(const std::string&, bool keep) {
  if (keep) ++TheStore().keeps;
  return true;
}

bool SavesAsItGoes() {
  return TheStore().as_it_goes;
}

void Journal(const std::string&, std::span<const std::uint8_t> entries) {
  // Each journal replaces the last; the count is copied, so saves begun later do not change it.
  TheStore().journal = headless::StoreJournal{.entries = {entries.begin(), entries.end()},
                                              .begins_before = TheStore().begins};
}

}  // namespace file_store
