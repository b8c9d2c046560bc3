#include "app/startup.h"

#include <cstdio>

#include "app/batch.h"
#include "app/customization_files.h"
#include "app/state.h"

namespace velm {

StartUpPaths startUpPaths(const std::string& executableDirectory) {
    return {joinPath(executableDirectory, "velm.ini"), joinPath(executableDirectory, "last.vm")};
}

std::string chooseDesignFile(const std::vector<std::string>& arguments, const StartUpPaths& paths) {
    return arguments.size() == 1 ? arguments.front() : paths.lastDesignPath;
}

int startUp(const std::vector<std::string>& arguments, FileSystem& files, const std::string& executableDirectory) {
    buildTables(tables);
    readCustomizationFiles(files, tables, app.calibration);
    const StartUpPaths paths = startUpPaths(executableDirectory);
    const std::string designPath = chooseDesignFile(arguments, paths);

    const auto size = files.fileSize(designPath);
    if (size && *size == kRequestBytes) {
        const auto request = files.readFile(designPath, kRequestBytes);
        if (request && request->size() == kRequestBytes)
            return runBatch(files, designPath, request->data(), tables, app.calibration);
    }
    std::fputs("velm: the interactive program is not available in this build; "
               "give a 36-byte request file for batch mode\n",
               stderr);
    return 1;
}

}  // namespace velm
