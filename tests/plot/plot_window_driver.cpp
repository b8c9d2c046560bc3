// Opens the real plot window on the default design, as a click on the
// console's top row does, and reports how it ended: exit code 0 when the
// user closed it and the design came back unchanged, 3 when no graphics
// display could be opened, 1 when the design was disturbed.
#include <cstdio>

#include "app/state.h"
#include "plot/plot_window.h"

int main() {
    using namespace velm;
    buildTables(tables);
    padTableNames(tables);
    app.design = defaultDesign();
    updateParameterBounds(app.design);
    evaluateCurrentDesign();
    const CoilDesign before = app.design;
    const float q = app.results.qualityFactor;

    const PlotOutcome outcome = runPlot(sdlGraphicsWindow(), nullptr);
    if (outcome == PlotOutcome::kNoDisplay) {
        std::puts(kNoDisplayNotice);
        return 3;
    }
    const bool same = designToBytes(app.design) == designToBytes(before) && app.results.qualityFactor == q;
    std::puts(same ? "closed" : "design changed");
    return same ? 0 : 1;
}
