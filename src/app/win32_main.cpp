// The Windows program's entry: the arguments arrive as UTF-16 and are turned
// into UTF-8 for the rest of the program, the state files live beside the
// executable or in %LOCALAPPDATA%\velm, and the console is the Win32 one.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

#include "app/screen_panels.h"
#include "app/session.h"
#include "app/startup.h"
#include "app/state_files.h"
#include "cli/command_line.h"
#include "model/evaluation_pool.h"
#include "optimize/optimizer.h"
#include "optimize/random_generator.h"
#include "platform/control_events.h"
#include "platform/files.h"
#include "platform/gdi_graphics.h"
#include "platform/process.h"
#include "platform/random_seed.h"
#include "platform/terminal.h"
#include "platform/win32_console.h"
#include "platform/win32_files.h"
#include "platform/win32_text.h"

namespace {

std::string environmentValue(const wchar_t* name) {
    const wchar_t* value = ::_wgetenv(name);
    return value != nullptr ? velm::wideToUtf8(value) : std::string();
}

// Beside the executable whenever last.vm or velm.ini is there, or when a
// file can be created there (a program unpacked into a folder of its own);
// otherwise the user's local application data, as for a program installed
// under Program Files.
std::string stateDirectory(velm::FileSystem& files) {
    const std::string programDirectory = velm::executableDirectory();
    for (const char* name : {velm::kLastDesignName, velm::kSettingsName})
        if (files.fileAccess(velm::joinPath(programDirectory, name)) != velm::FileAccess::kMissing)
            return programDirectory;
    if (files.directoryWritable(programDirectory)) return programDirectory;
    const std::string localAppData = environmentValue(L"LOCALAPPDATA");
    if (localAppData.empty()) return programDirectory;
    const std::string fallback = velm::joinPath(localAppData, "velm");
    return files.makeDirectories(fallback) ? fallback : programDirectory;
}

constexpr const char* kUsage =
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
    "there, otherwise in %LOCALAPPDATA%\\velm.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n";

}  // namespace

int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.push_back(velm::wideToUtf8(argv[i]));
    // A command word, --help or --version: answered without the console.
    if (const auto code = velm::cli::runWithoutConsole(arguments, velm::win32FileSystem(), kUsage)) return *code;

    velm::FileSystem& files = velm::win32FileSystem();
    velm::ConsolePanels panels;
    velm::StartUpEnvironment environment;
    environment.files = &files;
    // Resolved only once batch mode is ruled out: a batch request writes
    // nothing but its reply.
    environment.stateDirectory = [&files] { return stateDirectory(files); };
    environment.panels = &panels;
    environment.seedRandom = [](velm::RandomGenerator& g) { velm::seedRandom(g, velm::processorSeedSource()); };
    environment.plotWindow = &velm::gdiGraphicsWindow();
    // The program's evaluation threads live as long as wmain; the state
    // refers to them.
    std::unique_ptr<velm::EvaluationPool> evaluationPool;
    velm::Program program;
    std::unique_ptr<velm::Terminal> console;
    environment.openConsole = [&console, &evaluationPool, &program](velm::Console& c) {
        console = velm::makeWin32Console();
        velm::Terminal* terminal = console.get();
        if (!terminal->open()) return false;
        evaluationPool =
            std::make_unique<velm::EvaluationPool>(velm::optimizerThreadCount(velm::usableProcessorCount()));
        program.state.evaluationPool = evaluationPool.get();
        c.screen = terminal;
        c.input = terminal;
        c.window = terminal;
        c.controlEvents = &velm::win32ControlEvents();
        // The console lives as long as wmain, which the process does not
        // outlive; the control handler's thread calls both.
        c.endProcess = [terminal](int exitCode, const std::string& message) {
            terminal->close();
            std::fflush(nullptr);
            if (!message.empty()) {
                std::fputs(message.c_str(), stderr);
                std::fflush(stderr);
            }
            ::ExitProcess(static_cast<UINT>(exitCode));
        };
        c.consoleNotice = [terminal](velm::ControlEvent event) {
            if (event == velm::ControlEvent::kResize) terminal->notifyResize();
        };
        return true;
    };
    // A GDI window has no display to lose, so there is no saving exit to set.
    return velm::startUp(program, arguments, environment);
}
