// Opens the real plot window on the default design, as a click on the
// console's top row does, and reports how it ended: exit code 0 when the
// user closed it and the design came back unchanged, 3 when no graphics
// display could be opened, 1 when the design was disturbed.
#include <cstdio>

#include "plot/plot_window.h"
#include "state/app_state.h"

int main() {
    using namespace velm;
    AppState state;
    buildTables(state.tables);
    padTableNames(state.tables);
    state.design = defaultDesign();
    updateParameterBounds(state.bounds, state.design);
    evaluateState(state);
    const CoilDesign before = state.design;
    const float q = state.results.qualityFactor;

    const PlotOutcome outcome = runPlot(sdlGraphicsWindow(), state, nullptr);
    if (outcome == PlotOutcome::kNoDisplay) {
        std::puts(kNoDisplayNotice);
        return 3;
    }
    const bool same = designToBytes(state.design) == designToBytes(before) && state.results.qualityFactor == q;
    std::puts(same ? "closed" : "design changed");
    return same ? 0 : 1;
}
