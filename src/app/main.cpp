#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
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
#include "platform/graphics_window.h"
#include "platform/process.h"
#include "platform/random_seed.h"
#include "platform/terminal.h"

namespace {

// The terminal, for the two callers that cannot be handed it: the end of
// the process (also from the control thread) and the console notices of the
// control thread. Process-wide by nature: there is one terminal.
velm::Terminal* terminal = nullptr;

// The program, for the one caller that cannot be handed it: the window
// system's handler of a lost display, which must save and end.
velm::Program* runningProgram = nullptr;

void saveAndEnd() { velm::saveAndEnd(*runningProgram); }

void endProcess(int exitCode, const std::string& message) {
    if (terminal != nullptr) terminal->close();
    std::fflush(nullptr);
    // After the terminal is given back, so that the lines stay on its
    // normal screen.
    if (!message.empty()) {
        std::fputs(message.c_str(), stderr);
        std::fflush(stderr);
    }
    ::_exit(exitCode);
}

void consoleNotice(velm::ControlEvent event) {
    if (terminal == nullptr) return;
    if (event == velm::ControlEvent::kSuspend) {
        terminal->notifySuspend();
    } else {
        terminal->notifyResize();
    }
}

const char* environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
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
    "there, otherwise in $XDG_STATE_HOME/velm or ~/.local/state/velm.\n"
    "\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n";

}  // namespace

int main(int argc, char** argv) {
    velm::ignoreFileSizeSignal();  // batch replies and saves alike

    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    // A command word, --help or --version: none needs the locale or the
    // terminal.
    if (const auto code = velm::cli::runWithoutConsole(arguments, velm::posixFileSystem(), kUsage)) return *code;

    velm::FileSystem& files = velm::posixFileSystem();
    velm::ConsolePanels panels;
    velm::StartUpEnvironment environment;
    environment.files = &files;
    // Resolved only once batch mode is ruled out: a batch request writes
    // nothing but its reply, not even the state directory.
    environment.stateDirectory = [&files] {
        return velm::stateDirectory(files, velm::executableDirectory(), environmentValue("XDG_STATE_HOME"),
                                    environmentValue("HOME"));
    };
    environment.panels = &panels;
    environment.seedRandom = [](velm::RandomGenerator& g) { velm::seedRandom(g, velm::processorSeedSource()); };
    environment.plotWindow = &velm::sdlGraphicsWindow();
    // The program's evaluation threads live as long as main; the state
    // refers to them.
    std::unique_ptr<velm::EvaluationPool> evaluationPool;
    velm::Program program;
    std::unique_ptr<velm::Terminal> console;
    environment.openConsole = [&console, &evaluationPool, &program](velm::Console& c) {
        // The interactive program only: batch mode needs neither the
        // locale nor the terminal library.
        std::setlocale(LC_ALL, "");
        std::setlocale(LC_NUMERIC, "C");  // numbers in files and on screen use "."
        // Before any thread exists: the control signals are taken on one
        // thread. (Batch mode keeps their default actions.)
        velm::blockControlSignals();
        console = velm::makeCursesTerminal();
        terminal = console.get();
        if (!terminal->open()) {
            if (const auto limit = velm::descriptorShortage())
                c.failure = "velm: too few file descriptors for the interactive program (ulimit -n is " +
                            std::to_string(*limit) + ")\n";
            return false;
        }
        // The optimizer's evaluation threads, made once, after the signals
        // are blocked so that they inherit the mask.
        evaluationPool =
            std::make_unique<velm::EvaluationPool>(velm::optimizerThreadCount(velm::usableProcessorCount()));
        program.state.evaluationPool = evaluationPool.get();
        c.screen = terminal;
        c.input = terminal;
        c.window = terminal;
        c.controlEvents = &velm::posixControlEvents();
        c.graphics = terminal->graphics();
        c.endProcess = endProcess;
        c.consoleNotice = consoleNotice;
        return true;
    };
    runningProgram = &program;
    environment.displayLossExit = saveAndEnd;
    return velm::startUp(program, arguments, environment);
}
