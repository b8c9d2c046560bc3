// The optimizer's inductance correction as a computation of its own: one
// parameter of a design is trimmed by powers of the ratio of the inductance
// to hold to the inductance the model gives (optimizerInductance: the
// effective inductance, or the RLC model's in the RLC view), until the two
// agree or no step brings them closer. The optimizer ends every run with it;
// the command line holds or solves an inductance with it.
#pragma once

#include <cstdint>

#include "design/coil_design.h"
#include "model/coil_model.h"

namespace velm {

// Trims parameter k of design towards held. The exponent starts at -1 for
// the coil length of a turn count (a longer coil of the same turns has less
// inductance), else at +1; a step that errs or leaves the bounds is
// withdrawn and the exponent halved. Ends when the difference is 0 or
// repeats. diff is the last difference held - optimizerInductance, and
// results hold that evaluation. Counts its evaluations into evaluations and
// returns false, unfinished, when they would pass limit.
bool trimInductance(CoilDesign& design, CoilResults& results, const ParameterBounds& bounds,
                    const ModelContext& context, float held, int k, float& diff, std::int64_t& evaluations,
                    std::int64_t limit);

}  // namespace velm
