// The ten best results and their file "QUINTAR.HIS".
#pragma once

#include <cstdint>
#include <span>
#include <vector>

void LoadHighScores();
// Saves the table of the run, which the summary shows then: what the file holds now with every
// entry of this run not yet saved put in again. May end the program (exit code 1).
void SaveHighScores();
// Where the table's keeping place may go at any moment (a browser's page), saves the entries made
// so far at once, into the table as it is kept now; the run's own table stays as it is. A save
// that fails here is left to the save when the player leaves, which asks. Elsewhere nothing
// happens: the table is saved when the player leaves. The entries go to the store's journal
// first (file_store::Journal), before the save waits for anything.
void KeepNewHighScores();
// The file `on_disk` (none or too short: the built-in table) with the entries of a journal that
// a run which went away left behind, each put in by the rule of name entry; the new file.
std::vector<std::uint8_t> TableWithJournal(std::span<const std::uint8_t> on_disk,
                                           std::span<const std::uint8_t> journal);
