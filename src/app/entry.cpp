#include "app/entry.h"

#include <string>

#include "cli/command_line.h"
#include "platform/process.h"

namespace velm {

std::string usageText(const char* stateFallbackText) {
    return std::string(
               "Usage: velm [FILE]\n"
               "       velm COMMAND [OPTIONS]\n"
               "Design calculator for single-layer air-core RF inductors.\n"
               "\n"
               "Without FILE, velm opens the last design (last.vm). FILE is either a\n"
               "39-byte design file, which is opened, or a 36-byte batch request, which\n"
               "is answered in place with seven results; the exit code is then the\n"
               "design's error code (74 when the reply cannot be written) and no\n"
               "screen is shown.\n"
               "\n"
               "In the program: click the bottom row for help, press Escape to leave.\n"
               "The design and settings are saved at every exit to last.vm and\n"
               "velm.ini: beside the program when they are there or can be created\n"
               "there, otherwise in ") +
           stateFallbackText +
           ".\n"
           "\n"
           "  --help     show this text and exit\n"
           "  --version  show the version and exit\n";
}

int runEntry(const std::vector<std::string>& arguments, const SystemEntry& system) {
    ignoreFileSizeSignal();  // batch replies and saves alike

    // A command word, --help or --version: none needs the locale or the
    // terminal.
    if (const auto code = cli::runWithoutConsole(arguments, *system.files, usageText(system.stateFallbackText)))
        return *code;
    return runConsoleProgram(arguments, system);
}

}  // namespace velm
