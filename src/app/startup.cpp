#include "app/startup.h"

#include <algorithm>
#include <cstdio>

#include "app/batch.h"
#include "app/customization_files.h"
#include "app/event_wait.h"
#include "app/main_loop.h"
#include "app/session.h"
#include "app/state_files.h"
#include "platform/sixel_window.h"
#include "plot/plot_window.h"

namespace velm {

namespace {
constexpr std::int32_t kDefaultConsolePosition = 0x017002A0;  // left 672, top 368
}

PlotNotice plotInTerminal(AppState& state, std::optional<TerminalPixelSize> pixels, SixelImageLimit limit,
                          const std::function<bool()>& runPlot) {
    // The picture fills the terminal as far as one of the window sizes can;
    // the size the settings chose for the window on the desktop comes back
    // afterwards unless the user resized the picture.
    const PictureRoom room = pictureRoom(pixels, limit);
    const PlotSize& smallest = kPlotSizes[0];
    if (!room.holds(smallest.width, smallest.height)) return PlotNotice::kTerminalTooSmall;
    const std::uint8_t chosen = state.settings.plotScreenMode;
    const PlotSize* chosenSize = findPlotSize(chosen);
    std::uint8_t fitted = chosen;
    // Where the terminal does not report its pixels, the settings' size as
    // long as the terminal shows it whole.
    if ((pixels && pixels->rows > 0) || !chosenSize || !room.holds(chosenSize->width, chosenSize->height)) {
        fitted = largestPlotSizeWithin(room.width, room.height).mode;
        state.settings.plotScreenMode = fitted;
    }
    const bool shown = runPlot();
    if (state.settings.plotScreenMode == fitted) state.settings.plotScreenMode = chosen;
    return shown ? PlotNotice::kNone : PlotNotice::kNoDisplay;
}

StartUpPaths startUpPaths(const std::string& stateDirectory) {
    return {joinPath(stateDirectory, kSettingsName), joinPath(stateDirectory, kLastDesignName)};
}

std::string chooseDesignFile(const std::vector<std::string>& arguments, const StartUpPaths& paths) {
    return arguments.size() == 1 ? arguments.front() : paths.lastDesignPath;
}

// The two tests treat 0 differently. It is what a fresh settings block holds, so the console gets
// its default place, while for the plot window 0 stands as top 0, left 0.
void sanitiseWindowPositions(SettingsBlock& settings) {
    if (settings.consolePosition <= 0) settings.consolePosition = kDefaultConsolePosition;
    if (settings.plotWindowPosition < 0) settings.plotWindowPosition = 0;
}

void setUpConsoleWindow(Program& program, const char* title, Console& console,
                        const std::function<void(RandomGenerator&)>& seedRandom) {
    if (seedRandom) seedRandom(program.state.random);
    console.window->setTitle(title);
    // Mouse input instead of text selection: the console turned mouse
    // tracking on when it opened.
    console.window->moveTo(program.state.settings.consolePosition);
    std::string discarded;
    console.input->readKey(discarded);
    // The handler keeps a reference to program, which must therefore outlive it. Events can arrive
    // from this call on, so the session has to be complete before it.
    console.controlEvents->start([&program](ControlEvent event) { handleControlEvent(program, event); });
}

int startUp(Program& program, const std::vector<std::string>& arguments, const StartUpEnvironment& environment) {
    FileSystem& files = *environment.files;
    AppState& state = program.state;
    buildTables(state.tables);
    // The interactive program and batch mode say nothing of what the files
    // did not apply: the command line's notes do.
    (void)readCustomizationFiles(files, state.tables, state.calibration);
    // A request named on the command line: nothing else is looked at.
    if (arguments.size() == 1)
        if (const auto code = answerBatchRequest(files, arguments.front(), state.tables, state.calibration))
            return *code;

    const StartUpPaths paths = startUpPaths(environment.stateDirectory ? environment.stateDirectory() : ".");
    const std::string designPath = chooseDesignFile(arguments, paths);

    state.settings = SettingsBlock{};
    state.savedCurveState = SavedCurveState::kNone;
    switch (readDesignFile(files, designPath, state.design)) {
    case DesignFileOutcome::kBatchRequest:
        // A last design of 36 bytes is answered the same way.
        if (const auto code = answerBatchRequest(files, designPath, state.tables, state.calibration)) return *code;
        state.design = defaultDesign();
        break;
    case DesignFileOutcome::kDesign:
        if (readSettings(files, paths.settingsPath, state.settings, state.savedCurveImage.data())) {
            state.savedCurveState = state.settings.imageLength != 0 ? SavedCurveState::kSaved : SavedCurveState::kNone;
        } else {
            state.settings = SettingsBlock{};  // plotScreenMode 19, every other field 0
        }
        break;
    case DesignFileOutcome::kCannotOpen:
    case DesignFileOutcome::kOtherLength:
        state.design = defaultDesign();
        break;
    }

    padTableNames(state.tables);
    if (environment.panels != nullptr) environment.panels->prepare();
    state.loop = LoopState{};
    state.poll = InputEdges{};
    state.keyAhead.clear();
    state.event = InputEvent{};
    evaluateState(state);
    updateParameterBounds(state.bounds, state.design);
    sanitiseWindowPositions(state.settings);

    Console console;
    if (environment.panels == nullptr || !environment.openConsole || !environment.openConsole(console)) {
        std::fputs(!console.failure.empty()
                       ? console.failure.c_str()
                       : "velm: the interactive program needs a terminal (a 36-byte request file runs without one)\n",
                   stderr);
        return 1;
    }
    takeStateLock();  // from here on the main thread holds it except while it waits
    Session& session = program.session;
    session.files = &files;
    session.settingsPath = paths.settingsPath;
    session.lastDesignPath = paths.lastDesignPath;
    session.screen = console.screen;
    session.input = console.input;
    session.window = console.window;
    session.panels = environment.panels;
    session.endProcess = console.endProcess;
    session.consoleNotice = console.consoleNotice;
    std::function<PlotNotice(AppState&)> plot;
    GraphicsWindow* window = environment.plotWindow;
    // A window system that cannot survive the loss of its display saves and
    // ends this program (the others ignore it).
    if (window != nullptr)
        window->setDisplayLossExit([](void* running) { saveAndEnd(*static_cast<Program*>(running)); }, &program);
    TerminalGraphics* graphics = console.graphics;
    if (graphics != nullptr)
        session.terminalPlotWindow = std::make_unique<SixelGraphicsWindow>(*graphics, *console.input);
    if (window != nullptr || graphics != nullptr) {
        plot = [&program, window, graphics](AppState& s) {
            const auto run = [&program, &s](GraphicsWindow& w) {
                // Back on the console: keys typed at it meanwhile are dropped,
                // and the console's mouse starts afresh.
                const auto backOnConsole = [&program] {
                    flushKeys(program);
                    program.state.poll.startAfresh();
                };
                return runPlot(w, s, backOnConsole,
                               [&program] { handleConsoleNotices(program); }) != PlotOutcome::kNoDisplay;
            };
            if (window != nullptr && run(*window)) return PlotNotice::kNone;
            // No graphics display: the terminal itself, if it shows sixel images.
            if (graphics == nullptr || !graphics->sixelImages()) return PlotNotice::kNoDisplay;
            return plotInTerminal(s, graphics->pixelSize(), graphics->imageLimit(),
                                  [&] { return run(*program.session.terminalPlotWindow); });
        };
    }
    program.actions = standardActions(std::move(plot));
    setUpConsoleWindow(program, kVersionText, console, environment.seedRandom);
    runMainLoop(program);
}

// With panels and openConsole left empty, anything but a batch request ends at the console check
// with exit code 1.
int startUp(const std::vector<std::string>& arguments, FileSystem& files, const std::string& stateDirectory) {
    StartUpEnvironment environment;
    environment.files = &files;
    environment.stateDirectory = [stateDirectory] { return stateDirectory; };
    Program program;
    return startUp(program, arguments, environment);
}

}  // namespace velm
