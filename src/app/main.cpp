#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/startup.h"
#include "app/state.h"
#include "app/state_files.h"
#include "model/evaluation_pool.h"
#include "optimize/optimizer.h"
#include "optimize/random_generator.h"
#include "platform/control_events.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/random_seed.h"
#include "platform/terminal.h"

namespace {

velm::Terminal* terminal = nullptr;
std::unique_ptr<velm::EvaluationPool> evaluationPool;

void endProcess(int exitCode) {
    if (terminal != nullptr) terminal->close();
    std::fflush(nullptr);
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
    "Design calculator for single-layer air-core RF inductors.\n"
    "\n"
    "Without FILE, velm opens the last design (last.vm). FILE is either a\n"
    "39-byte design file, which is opened, or a 36-byte batch request, which\n"
    "is answered in place with seven results; the exit code is then the\n"
    "design's error code and no screen is shown.\n"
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
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");  // numbers in files and on screen use "."

    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
        std::fputs(kUsage, stdout);
        return 0;
    }
    if (arguments.size() == 1 && arguments[0] == "--version") {
        std::printf("velm %s\n", velm::kVersionText);
        return 0;
    }

    velm::FileSystem& files = velm::posixFileSystem();
    auto console = velm::makeCursesTerminal();
    terminal = console.get();

    velm::StartUpEnvironment environment;
    environment.files = &files;
    environment.stateDirectory = velm::stateDirectory(files, velm::executableDirectory(),
                                                      environmentValue("XDG_STATE_HOME"), environmentValue("HOME"));
    environment.panels = &velm::consolePanels();
    environment.seedRandom = [] { velm::seedRandom(velm::processorSeedSource()); };
    environment.openConsole = [](velm::Console& c) {
        // Before any thread exists: the control signals are taken on one
        // thread. (Batch mode keeps their default actions.)
        velm::blockControlSignals();
        if (!terminal->open()) return false;
        // The optimizer's evaluation threads, made once, after the signals
        // are blocked so that they inherit the mask.
        evaluationPool = std::make_unique<velm::EvaluationPool>(velm::optimizerThreadCount(velm::usableProcessorCount()));
        velm::app.evaluationPool = evaluationPool.get();
        c.screen = terminal;
        c.input = terminal;
        c.window = terminal;
        c.controlEvents = &velm::posixControlEvents();
        c.endProcess = endProcess;
        c.consoleNotice = consoleNotice;
        return true;
    };
    return velm::startUp(arguments, environment);
}
