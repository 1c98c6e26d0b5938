// The C library's calls that a file system or a disk may fail, made to fail on purpose: a test
// program linked with these gets them in place of the library's own, which they call otherwise.
#pragma once

#include <string>

namespace failing_calls {

enum class Call { kFlock, kPwrite, kFsync, kFtruncate };

// From now on `call` fails with `error` on every file whose path ends with `ending`.
void Fail(Call call, int error, std::string ending = "");
// Every call goes through to the library again.
void Clear();

}  // namespace failing_calls
