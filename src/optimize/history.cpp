#include "optimize/history.h"

#include "app/state.h"
#include "console/panels.h"
#include "design/coil_design.h"

namespace velm {

namespace {

DesignRedraw designRedraw = drawChangedPanels;

}  // namespace

float historySaved[4] = {0, 0, 0, 0};

void drawChangedPanels() {
    drawInputRowsAndBar(1);
    drawResultsPanel();
    drawDielectricList(1);
    drawMetalList(1);
}

void setDesignRedraw(DesignRedraw redraw) { designRedraw = redraw != nullptr ? redraw : drawChangedPanels; }

void redrawChangedDesign() { designRedraw(); }

void exchangeWithHistory() {
    CoilDesign& design = app.design;
    for (int p = kTurns; p <= kCoilLength; ++p) {
        const float current = getParameter(design, p);
        setParameter(design, p, historySaved[p - kTurns]);
        historySaved[p - kTurns] = current;
    }
    // The product is formed in double so that two tiny values of opposite
    // sign cannot underflow to zero and hide the mismatch.
    const double restored = design.turns;
    const double replaced = historySaved[0];
    if (restored * replaced < 0) {
        if (restored > 0)
            design.turns = static_cast<float>(-restored / design.coilLength);
        else
            design.turns = static_cast<float>(-restored * design.coilLength);
        updateParameterBounds(design);
    }
}

void undoRedo() {
    app.loop.historyState = -app.loop.historyState;
    exchangeWithHistory();
    app.loop.variedField = 0;
    evaluateCurrentDesign();
    redrawChangedDesign();
}

void clearHistory() { app.loop.historyState = 0; }

}  // namespace velm
