// Where a saved file is kept beyond the file system the game reads and writes. On the desktop the
// disk is that place, and the files service's own lock guards a save. In the browser it is the
// page's storage, which every tab of the page shares: a save waits for the tabs' common lock,
// takes the file as the store holds it now, and hands the new contents back to the store.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace file_store {

// A save of `name` begins: waits until no other copy of the game saves it, then puts the file as
// the store keeps it now into the file system. 0, or EACCES when the store takes no file now
// (full, or refused): nothing is held then.
int BeginSave(const std::string& name);

// The save of `name` ends and the others may save again; with `keep`, the store takes the file
// as the file system holds it now. False when the store refused it. Ending a save that holds
// nothing (ended already, or never begun) does nothing.
bool EndSave(const std::string& name, bool keep);

// Whether the store may go at any moment (a closed tab, a browser that quits, a phone that drops
// a hidden page), so that every result is saved as soon as it is entered; elsewhere the table is
// saved when the player leaves.
bool SavesAsItGoes();

// Where the store may go at any moment: `entries`, what a save of `name` is about to put into
// the file (in the file's own records), are kept at once, before the save waits for anything, and
// stay kept until a save of `name` that the store took holds them. What a copy of the game that
// went away left kept there is taken into the file by the next save or the next start.
// Elsewhere nothing happens.
void Journal(const std::string& name, std::span<const std::uint8_t> entries);

}  // namespace file_store
