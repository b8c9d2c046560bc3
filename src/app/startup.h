// The program's entry: the fixed start-up sequence, up to the batch mode.
#pragma once

#include <string>
#include <vector>

#include "platform/files.h"

namespace velm {

struct StartUpPaths {
    std::string settingsPath;
    std::string lastDesignPath;
};

StartUpPaths startUpPaths(const std::string& executableDirectory);

// The design file to open: the one argument if exactly one was given,
// otherwise the last-design file.
std::string chooseDesignFile(const std::vector<std::string>& arguments, const StartUpPaths& paths);

// Runs start-up with the given arguments (without the program name) and
// returns the process exit code.
int startUp(const std::vector<std::string>& arguments, FileSystem& files, const std::string& executableDirectory);

}  // namespace velm
