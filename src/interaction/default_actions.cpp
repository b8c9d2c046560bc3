// The actions the handlers reach beyond the main screen: the optimizer and
// its history work on the state; the plot window is the caller's.
#include "interaction/handlers.h"
#include "optimize/history.h"
#include "optimize/optimizer.h"

namespace velm {

OptimizeRun applyOptimization(AppState& state, std::int64_t evaluationLimit) {
    OptimizeRun run = optimizeDesign(state.design, state.bounds, modelContext(state), state.loop.optimizeSelected,
                                     state.random, evaluationLimit);
    state.design = run.design;
    state.results = run.results;
    state.bounds = run.bounds;
    state.history = run.history;
    state.loop.optimizeSelected = {};
    state.loop.variedField = 0;
    return run;
}

void applyUndoRedo(AppState& state) {
    undoRedo(state.design, state.bounds, state.history);
    state.loop.variedField = 0;
}

InteractionActions standardActions(std::function<PlotNotice(AppState&)> runPlot) {
    InteractionActions actions;
    actions.runPlot = std::move(runPlot);
    actions.optimize = [](AppState& state) { applyOptimization(state); };
    actions.undoRedo = applyUndoRedo;
    return actions;
}

}  // namespace velm
