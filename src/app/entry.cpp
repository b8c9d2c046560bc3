#include "app/entry.h"

#include <cstdio>
#include <string>

#include "app/screen_panels.h"
#include "app/session.h"
#include "app/startup.h"
#include "app/state_files.h"
#include "cli/command_line.h"
#include "model/evaluation_pool.h"
#include "optimize/optimizer.h"
#include "optimize/random_generator.h"
#include "platform/process.h"
#include "platform/random_seed.h"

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

    FileSystem& files = *system.files;
    // A command word, --help or --version: none needs the locale or the
    // terminal.
    if (const auto code = cli::runWithoutConsole(arguments, files, usageText(system.stateFallbackText))) return *code;

    ConsolePanels panels;
    StartUpEnvironment environment;
    environment.files = &files;
    // Resolved only once batch mode is ruled out: a batch request writes
    // nothing but its reply, not even the state directory.
    environment.stateDirectory = [&files, &system] {
        return stateDirectory(files, executableDirectory(), system.stateFallbacks);
    };
    environment.panels = &panels;
    environment.seedRandom = [](RandomGenerator& g) { seedRandom(g, processorSeedSource()); };
    environment.plotWindow = system.plotWindow;
    // The program's evaluation threads live as long as this call, which the
    // interactive program does not leave; the state refers to them.
    std::unique_ptr<EvaluationPool> evaluationPool;
    Program program;
    std::unique_ptr<Terminal> console;
    environment.openConsole = [&console, &evaluationPool, &program, &system](Console& c) {
        // The interactive program only: batch mode needs neither the
        // locale nor the signal mask nor the terminal library.
        if (system.prepareConsole) system.prepareConsole();
        console = system.makeTerminal();
        Terminal* terminal = console.get();
        if (!terminal->open()) {
            if (const auto limit = descriptorShortage())
                c.failure = "velm: too few file descriptors for the interactive program (ulimit -n is " +
                            std::to_string(*limit) + ")\n";
            return false;
        }
        // The optimizer's evaluation threads, made once, after the console's
        // preparation (on POSIX the signals are blocked, so that they
        // inherit the mask).
        evaluationPool = std::make_unique<EvaluationPool>(optimizerThreadCount(usableProcessorCount()));
        program.state.evaluationPool = evaluationPool.get();
        c.screen = terminal;
        c.input = terminal;
        c.window = terminal;
        c.controlEvents = system.controlEvents;
        c.graphics = terminal->graphics();
        // The terminal lives as long as this call, which the process does
        // not outlive; the control thread calls both.
        c.endProcess = [terminal](int exitCode, const std::string& message) {
            terminal->close();
            std::fflush(nullptr);
            // After the terminal is given back, so that the lines stay on
            // its normal screen.
            if (!message.empty()) {
                std::fputs(message.c_str(), stderr);
                std::fflush(stderr);
            }
            exitProcessNow(exitCode);
        };
        c.consoleNotice = [terminal](ControlEvent event) {
            if (event == ControlEvent::kSuspend) {
                terminal->notifySuspend();
            } else {
                terminal->notifyResize();
            }
        };
        return true;
    };
    return startUp(program, arguments, environment);
}

}  // namespace velm
