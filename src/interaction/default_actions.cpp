// The actions the program's own handlers reach outside the console panels:
// the help pages through the session's wait, the optimizer and its history,
// and the plot window on the real window system.
#include "app/event_wait.h"
#include "interaction/handlers.h"
#include "optimize/history.h"
#include "optimize/optimizer.h"
#include "platform/graphics_window.h"
#include "plot/plot_window.h"

namespace velm {

void showHelpPage(int page);  // app/session.h, whose console input header this file must not see

namespace {

bool plotInWindow() { return runPlot(sdlGraphicsWindow(), flushKeys) != PlotOutcome::kNoDisplay; }

}  // namespace

InteractionActions interactionActions{
    .showHelpPage = showHelpPage,
    .runPlot = plotInWindow,
    .optimizeDesign = optimizeDesign,
    .undoRedo = undoRedo,
};

}  // namespace velm
