// The exit code of a run that refuses what it was asked: an argument it does not take, a record
// it must not write or cannot read, a checker it cannot start, a table it cannot use. Nothing
// was played then.
#pragma once

inline constexpr int kExitRefused = 2;
