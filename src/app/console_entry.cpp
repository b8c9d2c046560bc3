// The interactive program's wiring, which every entry shares: the program
// object, the state directory, the evaluation pool, the console opened from
// the system's terminal and its end, then start-up (startup.h).
#include <cstdio>
#include <string>

#include "app/entry.h"
#include "app/screen_panels.h"
#include "app/session.h"
#include "app/startup.h"
#include "app/state_files.h"
#include "model/evaluation_pool.h"
#include "optimize/optimizer.h"
#include "optimize/random_generator.h"
#include "platform/process.h"
#include "platform/random_seed.h"

namespace velm {

int runConsoleProgram(const std::vector<std::string>& arguments, const SystemEntry& system) {
    FileSystem& files = *system.files;

    ConsolePanels panels;
    StartUpEnvironment environment;
    environment.files = &files;
    // Resolved only once batch mode is ruled out: a batch request writes
    // nothing but its reply, not even the state directory.
    environment.stateDirectory = [&files, &system] {
        return stateDirectory(files, executableDirectory(), system.stateFallbacks);
    };
    environment.panels = &panels;
    environment.seedRandom = [&system](RandomGenerator& g) {
        seedRandom(g, system.seeds != nullptr ? *system.seeds : processorSeedSource());
    };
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
        if (system.programReady) system.programReady(program);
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
