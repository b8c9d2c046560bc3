// The process's place in the file system.
#pragma once

#include <cstdint>
#include <optional>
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

// Ends the process at once with the exit code (_exit, ExitProcess): no
// handlers registered with atexit and no destructors of static objects run,
// so that ending from the control thread meets nothing half torn down.
[[noreturn]] void exitProcessNow(int exitCode);

// The limit on open files when standard input and output are a terminal
// but the process cannot open two more files (what the terminal's set-up
// needs at once); nullopt otherwise. Asked after the terminal failed to
// open, to tell a descriptor shortage from the want of a terminal.
std::optional<std::uint64_t> descriptorShortage();

}  // namespace velm
