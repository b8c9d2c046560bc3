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

// A write past the file-size limit then fails with EFBIG like any other
// write error, instead of ending the process with SIGXFSZ (which would leave
// the terminal unrestored and a half-written temporary file behind).
void ignoreFileSizeSignal();

}  // namespace velm
