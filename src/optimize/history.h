// The one-level history of an optimization: the four dimensions the
// optimizer may change (turns, wire, coil diameter, coil length) saved from
// the design before the last run, and whether Undo or Redo is offered.
// Undo and Redo are the same exchange; only the offered label alternates.
#pragma once

#include "design/coil_design.h"

namespace velm {

enum class HistoryOffer { kNone, kUndo, kRedo };

struct History {
    HistoryOffer offer = HistoryOffer::kNone;
    float saved[4] = {0, 0, 0, 0};  // parameters 2 to 5; undefined until the first optimization
};

// Swaps parameters 2 to 5 of the design with the saved set. Where the user
// switched between turn count and turns per length in between, the turns
// coming back are converted into the representation in use, with the coil
// length coming back, and the bounds follow.
void exchangeWithHistory(CoilDesign& design, ParameterBounds& bounds, History& history);

// Undo or Redo, whichever is offered: the exchange, and the other one on
// offer. The caller evaluates the design.
void undoRedo(CoilDesign& design, ParameterBounds& bounds, History& history);

}  // namespace velm
