#include "app/session.h"

#include <cstdlib>

#include "app/event_wait.h"
#include "app/state_files.h"

namespace velm {

std::int32_t consoleWindowPosition(Program& program) {
    if (program.session.window != nullptr)
        if (const auto position = program.session.window->position()) return *position;
    // Without a window, or when it reports no position, the last stored one stands.
    return program.state.settings.consolePosition;
}

void saveState(Program& program) {
    Session& session = program.session;
    AppState& state = program.state;
    if (session.files == nullptr) return;
    session.unsavedFiles.clear();
    const auto save = [&session](const std::string& path, std::span<const std::uint8_t> bytes) {
        const SaveResult result = saveFile(*session.files, path, bytes);
        if (!result) session.unsavedFiles += "velm: cannot save \"" + path + "\": " + result.reason + "\n";
    };
    const DesignBytes design = designToBytes(state.design);
    save(session.lastDesignPath, design);
    state.settings.consolePosition = consoleWindowPosition(program);
    const auto settings = settingsFileBytes(state.settings, state.savedCurveImage.data());
    save(session.settingsPath, settings);
}

void endProgram(Program& program, int exitCode) {
    if (program.session.endProcess != nullptr) program.session.endProcess(exitCode, program.session.unsavedFiles);
    std::_Exit(exitCode);
}

void saveAndEnd(Program& program) {
    // Taken only if this thread does not hold it already.
    if (!holdsStateLock()) takeStateLock();
    saveState(program);
    endProgram(program, 0);
}

void handleControlEvent(Program& program, ControlEvent event) {
    if (event == ControlEvent::kResize || event == ControlEvent::kSuspend) {
        if (program.session.consoleNotice != nullptr) program.session.consoleNotice(event);
        return;
    }
    if (event == ControlEvent::kSaveNow) {
        const bool held = holdsStateLock();
        if (!held) takeStateLock();
        saveState(program);
        if (!held) giveUpStateLock();
        return;
    }
    takeStateLock();  // kept: the program ends under it
    saveState(program);
    endProgram(program, 0);
}

void presentScreen(Program& program) {
    const Session& session = program.session;
    if (session.screen != nullptr && session.panels != nullptr) session.screen->present(session.panels->cells());
}

void showHelpPage(Program& program, int page) {
    program.session.panels->drawHelpPage(page);
    presentScreen(program);
    // Whichever event ends the wait closes the page; its kind is not used.
    waitForHelpEvent(program);
}

}  // namespace velm
