// Limits on the optimizer's dimensions and the standard values of the parts
// a coil is built from, for a search within a given size and a design one
// can buy the wire for:
//   - DesignLimits: the turns, wire, coil diameter and length narrowed to
//     ranges (ParameterBounds, which the search clamps every candidate and
//     trial to and the inductance correction keeps within), and the longest
//     wire, winding and both leads (OptimizeOptions::maxWireLength);
//   - startWithinLimits: a starting design that keeps to the limits and
//     holds the start's inductance, for a start outside them;
//   - buildOnStandardValues: the design with its wire on a whole AWG gauge
//     (a row of the Litz table for Litz wire) and its turns on multiples of
//     a step, the neighbours below and above of each tried in every
//     combination, each brought back to the inductance by a dimension left
//     continuous (or, when none alone can, by one stepped over its range
//     and another), the best that holds it kept.
// Computations on a design and a ModelContext; nothing is drawn or kept.
#pragma once

#include <cstdint>
#include <limits>

#include "design/coil_design.h"
#include "model/coil_model.h"
#include "optimize/optimizer.h"

namespace velm {

struct DesignLimits {
    // Every parameter's bounds, those of 2 to 5 narrowed to the limits. The
    // comparison is the bounds' own (unsigned bit patterns): the turns limits
    // are for a turn count, not for turns per length.
    ParameterBounds bounds;
    double maxWireLength = std::numeric_limits<double>::infinity();  // m, wireLength
};

// What brokenLimit returns besides a parameter number 2 to 5.
inline constexpr int kNoLimitBroken = 0;
inline constexpr int kWireLengthLimit = 8;

// The first limit a design breaks: the parameter (2 to 5, in that order),
// then kWireLengthLimit (from results, which must be the design's and
// valid); kNoLimitBroken for none.
int brokenLimit(const CoilDesign& design, const CoilResults& results, const DesignLimits& limits);

// Whether valid results hold the inductance as the optimizer keeps a
// result: optimizerInductance within kOptimizerAcceptShare of held.
bool holdsInductance(const CoilResults& results, float held);

// A design within the limits, with its results (of the context's view).
struct LimitedDesign {
    bool found = false;
    CoilDesign design{};
    CoilResults results{};
    int adjusted = 0;  // the parameter trimmed to restore the inductance; 0: none
    int scanned = 0;   // the parameter scanned over its range first; 0: none
};

// For a start that breaks a limit (the start itself otherwise, found and
// nothing adjusted): each selected parameter put within its limits, then
// one of them trimmed to restore held (the start's optimizerInductance);
// if no trim gives a design within every limit, each selected parameter is
// scanned over its range in equal ratios, another trimmed at each step. If
// no correction of those can (the projection cannot be built: turns that
// overlap in a coil cut to its length), each parameter is trimmed over its
// whole range within the limits, and, when none can, each stepped over its
// range with each other trimmed, over the whole range where the correction
// cannot. Of the designs within the limits that hold the inductance, the
// one of the highest merit; none found when there is none. Only the
// selected parameters change; the caller checks the others against the
// limits.
LimitedDesign startWithinLimits(const CoilDesign& start, const DesignLimits& limits, const ModelContext& context,
                                const OptimizerSelection& selected, float held);

// A run's best member (OptimizeRun::bestMember, parameters 2 to 5 of start
// replaced) trimmed back to held by each selected parameter in turn within
// the limits, the one of the highest merit kept: for a run whose own trim of
// one parameter could not restore the inductance within them (the
// parameter held at its limit, or the wire lengthened past its own). When
// no correction can, the same fallback as startWithinLimits' (each
// parameter's whole range, then one stepped with each other trimmed; then
// scanned names the stepped one). None found when no trim holds the
// inductance within every limit.
LimitedDesign trimBestMember(const CoilDesign& start, const float (&bestMember)[4], const DesignLimits& limits,
                             const ModelContext& context, const OptimizerSelection& selected, float held);

// What the design is put on. turnsStep 0: the turns stay as they are;
// wire false: the wire size too.
struct StandardValues {
    bool wire = false;      // whole AWG gauges; for Litz wire the table's rows
    double turnsStep = 0;   // turns, a multiple of this
};

// The design on standard values.
struct BuiltDesign {
    bool found = false;          // a combination within the limits held the inductance
    CoilDesign design{};
    CoilResults results{};
    int adjusted = 0;            // the continuous parameter trimmed; 0: none
    int scanned = 0;             // the continuous parameter stepped over its range first; 0: none
    int combinations = 0;        // the combinations of neighbours tried
    int holding = 0;             // of those, the ones within the limits that held the inductance
    bool noTurnsInLimits = false;  // no multiple of the step next to the turns lies within the limits
    bool noWireInLimits = false;   // no standard wire next to the wire lies within the limits
};

// Puts the selected turns on multiples of the step and the selected wire on
// standard sizes: the value below and the one above each (one when the
// value is standard already), those within the limits, in every
// combination. A solid or magnet wire takes whole AWG gauges; a Litz wire
// takes the strand sizes of the Litz table next to its strand size and, for
// each, the table's strand counts of that size next to its count (the
// strands change with it). Each combination is brought back to held by
// trimming each selected parameter left continuous (length, then diameter,
// turns, wire) in turn, or only evaluated when none is left. A trim is the
// optimizer's correction, or, where that cannot within the limits, a search
// of the parameter's whole range within them, across what the model cannot
// build (a coil lengthened from turns that overlap); when no one parameter
// can, each is stepped over its range in equal ratios and each other
// trimmed at every step. The one of the highest merit that holds the
// inductance within every limit is kept.
BuiltDesign buildOnStandardValues(const CoilDesign& optimum, const DesignLimits& limits, const ModelContext& context,
                                  const OptimizerSelection& selected, const StandardValues& standard, float held);

}  // namespace velm
