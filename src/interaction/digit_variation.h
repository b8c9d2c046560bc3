// The wheel's digit variation: with a digit of an input line selected
// (variedField, variedDigit, variedWirePart), each wheel step adds or takes
// one unit of that digit. The value is varied in the units and decimals the
// line shows, so the result is rounded to the last shown digit. A step that
// would leave the parameter's bounds is refused, not clamped; once the net
// steps are back to zero the parameter gets its exact starting value again.
#pragma once

#include "state/app_state.h"

namespace velm {

// Applies one wheel step (+1 or -1) to the varied parameter. Returns false
// when the step is refused outright (a gauge beyond the thickest or a
// fractional gauge at or below 0): nothing changed and nothing needs
// redrawing. Otherwise the caller redraws the line and evaluates, also when
// the step was refused by the bounds and the value stayed.
bool varyDigit(AppState& state, int wheelStep);

}  // namespace velm
