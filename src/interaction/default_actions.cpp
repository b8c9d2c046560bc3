// The actions the program's own handlers reach outside the console panels:
// the help pages through the session's wait, the optimizer and its history,
// and the plot window on the real window system.
#include "app/event_wait.h"
#include "app/session.h"
#include "interaction/handlers.h"
#include "optimize/history.h"
#include "optimize/optimizer.h"
#include "platform/graphics_window.h"
#include "plot/plot_window.h"

namespace velm {

namespace {

// A display lost in a way the window system cannot survive ends the
// program as a terminate signal does: saved, with exit code 0.
void saveAndEnd() {
    if (!holdsStateLock()) takeStateLock();
    saveState();
    endProgram(0);
}

bool plotInWindow() {
    GraphicsWindow& window = sdlGraphicsWindow();
    window.setDisplayLossExit(saveAndEnd);
    return runPlot(window, flushKeys, handleConsoleNotices) != PlotOutcome::kNoDisplay;
}

}  // namespace

InteractionActions interactionActions{
    .showHelpPage = showHelpPage,
    .runPlot = plotInWindow,
    .optimizeDesign = optimizeDesign,
    .undoRedo = undoRedo,
};

}  // namespace velm
