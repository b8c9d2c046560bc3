// The process's place in the file system.
#pragma once

#include <string>

namespace velm {

// The directory that holds the running executable, without a trailing
// separator; "." when it cannot be found.
std::string executableDirectory();

}  // namespace velm
