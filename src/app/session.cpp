#include "app/session.h"

#include <cstdlib>

#include "app/event_wait.h"
#include "app/state.h"
#include "app/state_files.h"

namespace velm {

Session session;

std::int32_t consoleWindowPosition() {
    if (session.window != nullptr)
        if (const auto position = session.window->position()) return *position;
    return app.settings.consolePosition;
}

void saveState() {
    if (session.files == nullptr) return;
    const DesignBytes design = designToBytes(app.design);
    saveFile(*session.files, session.lastDesignPath, design);
    app.settings.consolePosition = consoleWindowPosition();
    const auto settings = settingsFileBytes(app.settings, savedCurveImage);
    saveFile(*session.files, session.settingsPath, settings);
}

void endProgram(int exitCode) {
    if (session.endProcess != nullptr) session.endProcess(exitCode);
    std::_Exit(exitCode);
}

bool onConsoleControl(ControlEvent) {
    saveState();
    return false;
}

void handleControlEvent(ControlEvent event) {
    if (event == ControlEvent::kResize || event == ControlEvent::kSuspend) {
        if (session.consoleNotice != nullptr) session.consoleNotice(event);
        return;
    }
    stateLock().lock();  // kept: the program ends under it
    if (!onConsoleControl(event)) endProgram(0);
    stateLock().unlock();
}

void presentScreen() {
    if (session.screen != nullptr && session.panels != nullptr) session.screen->present(session.panels->cells());
}

void showHelpPage(int page) {
    session.panels->drawHelpPage(page);
    presentScreen();
    waitForHelpEvent();
}

}  // namespace velm
