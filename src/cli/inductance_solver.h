// Finding the value of one parameter (turns, coil length or coil diameter)
// at which the effective inductance equals a target. First the optimizer's
// inductance correction from the design as it stands; where that cannot get
// within 0.05 % (a target far away, a bound or a design error on the way)
// a search that brackets the target and halves the bracket, on the
// logarithm of the parameter, within its bounds. When no value reaches the
// target, the outcome says what stopped it: a bound, or the model's error
// just beyond the last design that could be built.
#pragma once

#include <cstdint>

#include "design/coil_design.h"
#include "model/coil_model.h"

namespace velm::cli {

inline constexpr double kInductanceShare = 0.0005;  // reached: within 0.05 %

struct InductanceSolution {
    CoilDesign design{};
    CoilResults results{};  // of design
    bool reached = false;
    enum class Limit {
        kNone,        // reached, or the parameter cannot be set finer
        kMinimum,     // the parameter's minimum
        kMaximum,     // the parameter's maximum
        kModelError,  // beyond design, the model reports limitError
        kTurnsBack,   // beyond design, the inductance goes back the other way
        kNoDesign,    // no value within the bounds gives a design that can be built
    };
    Limit limit = Limit::kNone;
    int limitError = 0;
    std::int64_t evaluations = 0;
};

// Solves parameter k (kTurns, kCoilLength or kCoilDiameter) of start for
// the target effective inductance in henries. The context's RLC view must
// be off (the effective inductance is the one held).
InductanceSolution solveInductance(const CoilDesign& start, const ModelContext& context, int k, double target);

}  // namespace velm::cli
