// The POSIX program's entry: the state files live beside the executable or
// in the user's XDG state directory, the console is the curses terminal,
// the control signals are taken on one thread, and the plot window is SDL's,
// whose display can be lost. The rest is runEntry (entry.h).
#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/entry.h"
#include "app/state_files.h"
#include "platform/control_events.h"
#include "platform/files.h"
#include "platform/graphics_window.h"
#include "platform/terminal.h"

namespace {

const char* environmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    velm::SystemEntry system;
    system.files = &velm::posixFileSystem();
    system.stateFallbacks = velm::xdgStateFallbacks(environmentValue("XDG_STATE_HOME"), environmentValue("HOME"));
    system.stateFallbackText = "$XDG_STATE_HOME/velm or ~/.local/state/velm";
    system.prepareConsole = [] {
        std::setlocale(LC_ALL, "");
        std::setlocale(LC_NUMERIC, "C");  // numbers in files and on screen use "."
        // Before any thread exists: the control signals are taken on one
        // thread. (Batch mode keeps their default actions.)
        velm::blockControlSignals();
    };
    system.makeTerminal = velm::makeCursesTerminal;
    system.controlEvents = &velm::posixControlEvents();
    system.plotWindow = &velm::sdlGraphicsWindow();
    return velm::runEntry(arguments, system);
}
