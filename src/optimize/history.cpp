#include "optimize/history.h"

namespace velm {

void exchangeWithHistory(CoilDesign& design, ParameterBounds& bounds, History& history) {
    float (&saved)[4] = history.saved;
    for (int p = kTurns; p <= kCoilLength; ++p) {
        const float current = getParameter(design, p);
        setParameter(design, p, saved[p - kTurns]);
        saved[p - kTurns] = current;
    }
    // The product is formed in double so that two tiny values of opposite
    // sign cannot underflow to zero and hide the mismatch.
    const double restored = design.turns;
    const double replaced = saved[0];
    if (restored * replaced < 0) {
        design.turns = turnsInOtherForm(design.turns, design.coilLength);
        updateParameterBounds(bounds, design);
    }
}

void undoRedo(CoilDesign& design, ParameterBounds& bounds, History& history) {
    switch (history.offer) {
        case HistoryOffer::kUndo: history.offer = HistoryOffer::kRedo; break;
        case HistoryOffer::kRedo: history.offer = HistoryOffer::kUndo; break;
        case HistoryOffer::kNone: break;
    }
    exchangeWithHistory(design, bounds, history);
}

}  // namespace velm
