#include "app/startup.h"

#include <cstdio>

#include "app/batch.h"
#include "app/customization_files.h"
#include "app/main_loop.h"
#include "app/session.h"
#include "app/state.h"
#include "app/state_files.h"

namespace velm {

namespace {
constexpr std::int32_t kDefaultConsolePosition = 0x017002A0;  // left 672, top 368
}

StartUpPaths startUpPaths(const std::string& stateDirectory) {
    return {joinPath(stateDirectory, kSettingsName), joinPath(stateDirectory, kLastDesignName)};
}

std::string chooseDesignFile(const std::vector<std::string>& arguments, const StartUpPaths& paths) {
    return arguments.size() == 1 ? arguments.front() : paths.lastDesignPath;
}

void sanitiseWindowPositions(SettingsBlock& settings) {
    if (settings.consolePosition <= 0) settings.consolePosition = kDefaultConsolePosition;
    if (settings.plotWindowPosition < 0) settings.plotWindowPosition = 0;
}

void setUpConsoleWindow(std::int32_t position, const char* title, Console& console,
                        const std::function<void()>& seedRandom) {
    if (seedRandom) seedRandom();
    console.window->setTitle(title);
    // Mouse input instead of text selection: the console turned mouse
    // tracking on when it opened.
    console.window->moveTo(position);
    std::string discarded;
    console.input->readKey(discarded);
    console.controlEvents->start(handleControlEvent);
}

int startUp(const std::vector<std::string>& arguments, const StartUpEnvironment& environment) {
    FileSystem& files = *environment.files;
    buildTables(tables);
    readCustomizationFiles(files, tables, app.calibration);
    const StartUpPaths paths = startUpPaths(environment.stateDirectory);
    const std::string designPath = chooseDesignFile(arguments, paths);

    app.settings = SettingsBlock{};
    app.savedCurveState = 0;
    switch (readDesignFile(files, designPath, app.design)) {
    case DesignFileOutcome::kBatchRequest: {
        const auto request = files.readFile(designPath, kRequestBytes);
        if (request && request->size() == kRequestBytes)
            return runBatch(files, designPath, request->data(), tables, app.calibration);
        app.design = defaultDesign();
        break;
    }
    case DesignFileOutcome::kDesign:
        if (readSettings(files, paths.settingsPath, app.settings, savedCurveImage)) {
            app.savedCurveState = app.settings.imageLength != 0 ? 1 : 0;
        } else {
            app.settings = SettingsBlock{};  // plotScreenMode 19, every other field 0
        }
        break;
    case DesignFileOutcome::kCannotOpen:
    case DesignFileOutcome::kOtherLength:
        app.design = defaultDesign();
        break;
    }

    padTableNames(tables);
    if (environment.panels != nullptr) environment.panels->prepare();
    initialiseLoopState();
    evaluateCurrentDesign();
    updateParameterBounds(app.design);
    sanitiseWindowPositions(app.settings);

    Console console;
    if (environment.panels == nullptr || !environment.openConsole || !environment.openConsole(console)) {
        std::fputs("velm: the interactive program needs a terminal (a 36-byte request file runs without one)\n",
                   stderr);
        return 1;
    }
    takeStateLock();  // from here on the main thread holds it except while it waits
    session.files = &files;
    session.settingsPath = paths.settingsPath;
    session.lastDesignPath = paths.lastDesignPath;
    session.screen = console.screen;
    session.input = console.input;
    session.window = console.window;
    session.panels = environment.panels;
    session.endProcess = console.endProcess;
    session.consoleNotice = console.consoleNotice;
    setUpConsoleWindow(app.settings.consolePosition, kVersionText, console, environment.seedRandom);
    runMainLoop();
}

int startUp(const std::vector<std::string>& arguments, FileSystem& files, const std::string& stateDirectory) {
    StartUpEnvironment environment;
    environment.files = &files;
    environment.stateDirectory = stateDirectory;
    return startUp(arguments, environment);
}

}  // namespace velm
