// The process's place in the file system.
#pragma once

#include <string>

namespace velm {

// The directory that holds the running executable, without a trailing
// separator; "." when it cannot be found.
std::string executableDirectory();

// The processors this process may run on (its affinity mask, so a run under
// taskset counts only the cores it was given); at least 1.
int usableProcessorCount();

}  // namespace velm
