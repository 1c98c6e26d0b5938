// The desktop game's two ways to a world table: a run played for it, and a record sent to it.
#pragma once

#include <ostream>

#include "command_line.h"

namespace world {

// The run as ever, each game dealt from the table's seed; once it is over, each game that
// entered a name is sent under that name and `out` says what the table answered. A table that
// is not reached changes nothing of the run but one line on `out`. The run's exit code.
int PlayForTable(const command_line::Play& play, std::ostream& out);

// Every game of the record file, sent under the name given (or the login name). 0 when the table
// took them all, 1 when it refused or was not reached, 2 when the file is no record.
int SendRecordFile(const command_line::Send& send, std::ostream& out, std::ostream& err);

}  // namespace world
