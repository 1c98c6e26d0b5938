// The record options of the program, each run on whatever platform is linked.
#pragma once

#include <cstddef>
#include <string>

namespace record {

// The game as usual, each game written to `file_name` as its play is over. A file that cannot be
// written is named on stderr before anything starts (exit code 2).
int RunRecorded(const std::string& file_name);

class Recorder;
// The same with a recorder of the caller's, whose record file (if it has one) is `file_name`.
int RunRecordedBy(Recorder& recorder, const std::string& file_name);

// Game `number` of a record file played back in the window at its own speed and with its sound;
// ESC ends it, nothing is saved. An unreadable file or a game it does not hold: exit code 2.
int RunReplay(const std::string& file_name, std::size_t number);

}  // namespace record
