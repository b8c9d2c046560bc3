// Map: the limit checks; the trim shared by both searches below; the start
// brought within the limits (projection and trim, then the scan); the
// standard values (turns, gauges, Litz rows) and their combinations.
#include "optimize/design_limits.h"

#include <cmath>
#include <vector>

#include "design/tables.h"
#include "optimize/inductance_correction.h"

namespace velm {

namespace {

// Steps of the scan over one parameter's range, in equal ratios.
constexpr int kScanSteps = 48;
// Evaluations one trim may take. A trim that restores the inductance ends
// within some tens; far from any design that holds it (a scan's step) the
// correction can go on retreating from errors and bounds without its
// difference ever repeating exactly, and is cut off here as having failed.
constexpr std::int64_t kTrimEvaluations = 1000;
// A value this close to a standard one (in gauges or steps) is on it: the
// float of a gauge's diameter reads back a few millionths off the gauge.
constexpr double kOnStandard = 1e-4;

// The order the optimizer prefers for its correction, then the wire.
constexpr int kTrimOrder[] = {kCoilLength, kCoilDiameter, kTurns, kWireDiameter};

bool isSelected(const OptimizerSelection& selected, int p) { return selected[static_cast<std::size_t>(p - kTurns)]; }

std::vector<int> selectedInTrimOrder(const OptimizerSelection& selected) {
    std::vector<int> trims;
    for (const int k : kTrimOrder)
        if (isSelected(selected, k)) trims.push_back(k);
    return trims;
}

// A candidate and whether it is the best so far by the merit of the view.
struct Best {
    bool found = false;
    CoilDesign design{};
    CoilResults results{};
    int adjusted = 0;
    int scanned = 0;

    void offer(const CoilDesign& d, const CoilResults& r, int k, int j = 0) {
        if (found && !(best() < r.optimizerMerit)) return;
        found = true;
        design = d;
        results = r;
        adjusted = k;
        scanned = j;
    }
    float best() const { return results.optimizerMerit; }
};

// Trims parameter k of design to held within the limits, as the optimizer's
// correction does; true when the result is valid, holds the inductance and
// keeps every limit.
bool trimWithin(CoilDesign& design, CoilResults& results, const DesignLimits& limits, const ModelContext& context,
                float held, int k) {
    float diff = 0;
    std::int64_t evaluations = 0;
    if (!trimInductance(design, results, limits.bounds, context, held, k, diff, evaluations, kTrimEvaluations))
        return false;
    return results.errorCode == kValid && holdsInductance(results, held) &&
           brokenLimit(design, results, limits) == kNoLimitBroken;
}

bool evaluatedWithin(const CoilDesign& design, CoilResults& results, const DesignLimits& limits,
                     const ModelContext& context, float held) {
    evaluateCoil(design, context, results);
    return results.errorCode == kValid && holdsInductance(results, held) &&
           brokenLimit(design, results, limits) == kNoLimitBroken;
}

// Tries the design with each selected parameter in trims trimmed in turn.
// (scanned: the parameter the design was stepped in, if any.)
void offerTrims(Best& best, const CoilDesign& design, const DesignLimits& limits, const ModelContext& context,
                float held, const std::vector<int>& trims, int scanned = 0) {
    for (const int k : trims) {
        CoilDesign d = design;
        CoilResults r{};
        if (trimWithin(d, r, limits, context, held, k)) best.offer(d, r, k, scanned);
    }
}

// The value of step i of kScanSteps from the lower bound to the upper in
// equal ratios (both of one sign, as every bound pair is).
float scanValue(const ParameterBounds& bounds, int p, int i) {
    const double lo = bounds.min[p], hi = bounds.max[p];
    return static_cast<float>(lo * std::pow(hi / lo, static_cast<double>(i) / (kScanSteps - 1)));
}

// --- Standard values ---

struct WireChoice {
    float diameter;
    std::int16_t strands;
    std::uint8_t byDiameter;
};

// The multiples of step next to turns: one when turns is one.
std::vector<float> turnsChoices(float turns, double step) {
    const double steps = turns / step;
    const double nearest = std::nearbyint(steps);
    if (std::fabs(steps - nearest) < kOnStandard) return {static_cast<float>(nearest * step)};
    return {static_cast<float>(std::floor(steps) * step), static_cast<float>(std::ceil(steps) * step)};
}

// The whole gauges next to a wire's diameter: the thicker first.
std::vector<WireChoice> gaugeChoices(const CoilDesign& d) {
    const double gauge = diameterToGauge(d.wireDiameter);
    const double nearest = std::nearbyint(gauge);
    std::vector<double> gauges;
    if (std::fabs(gauge - nearest) < kOnStandard) {
        gauges = {nearest};
    } else {
        gauges = {std::floor(gauge), std::ceil(gauge)};
    }
    std::vector<WireChoice> out;
    for (const double g : gauges) out.push_back({static_cast<float>(gaugeToDiameter(g)), d.strands, 0});
    return out;
}

// The Litz table's strand sizes next to the strand's (the segments' sizes,
// thickest first) and, for each, its strand counts next to the design's.
std::vector<WireChoice> litzChoices(const CoilDesign& d, const Tables& t) {
    constexpr int kSizes = kLitzSegments - 1;  // the last entry only closes the table
    std::vector<int> segments;
    for (int s = 0; s < kSizes; ++s) {
        const double size = t.litzSegment[s].strandDiameter;
        if (std::fabs(size - d.wireDiameter) <= 1e-6 * size) {  // on this size
            segments = {s};
            break;
        }
        // Sizes go from the thickest down: the first thinner one and the one before it.
        if (size < d.wireDiameter) {
            if (s > 0) segments.push_back(s - 1);
            segments.push_back(s);
            break;
        }
    }
    if (segments.empty()) segments.push_back(kSizes - 1);  // thinner than every size
    std::vector<WireChoice> out;
    for (const int s : segments) {
        const int first = t.litzSegment[s].firstRow, end = t.litzSegment[s + 1].firstRow;
        int below = -1, above = -1;
        for (int row = first; row < end; ++row) {
            const int n = t.litzRow[row].strands;
            if (n <= d.strands && (below < 0 || n > t.litzRow[below].strands)) below = row;
            if (n >= d.strands && (above < 0 || n < t.litzRow[above].strands)) above = row;
        }
        // The 20 um size is no gauge: it is shown as a diameter.
        const std::uint8_t byDiameter = s == kSizes - 1 ? 1 : 0;
        for (const int row : {below, above}) {
            if (row < 0 || (row == above && above == below)) continue;
            out.push_back({t.litzSegment[s].strandDiameter, t.litzRow[row].strands, byDiameter});
        }
    }
    return out;
}

}  // namespace

int brokenLimit(const CoilDesign& design, const CoilResults& results, const DesignLimits& limits) {
    for (int p = kTurns; p <= kCoilLength; ++p)
        if (parameterOutOfBounds(limits.bounds, getParameter(design, p), p)) return p;
    if (wireLength(design, results) > limits.maxWireLength) return kWireLengthLimit;
    return kNoLimitBroken;
}

bool holdsInductance(const CoilResults& results, float held) {
    return std::fabs(static_cast<double>(held) - results.optimizerInductance) <
           static_cast<double>(kOptimizerAcceptShare * held);
}

LimitedDesign startWithinLimits(const CoilDesign& start, const DesignLimits& limits, const ModelContext& context,
                                const OptimizerSelection& selected, float held) {
    LimitedDesign out;
    CoilResults startResults{};
    evaluateCoil(start, context, startResults);
    if (startResults.errorCode == kValid && brokenLimit(start, startResults, limits) == kNoLimitBroken) {
        out.found = true;
        out.design = start;
        out.results = startResults;
        return out;
    }
    const std::vector<int> trims = selectedInTrimOrder(selected);

    // The projection: every selected parameter within its limits, then the
    // inductance restored by one of them.
    CoilDesign projected = start;
    for (const int p : trims) setParameter(projected, p, clampParameter(limits.bounds, getParameter(projected, p), p));
    Best best;
    offerTrims(best, projected, limits, context, held, trims);

    // The scan: one parameter stepped over its range, another trimmed.
    if (!best.found) {
        for (const int j : trims) {
            std::vector<int> others;
            for (const int k : trims)
                if (k != j) others.push_back(k);
            for (int i = 0; i < kScanSteps; ++i) {
                CoilDesign d = projected;
                setParameter(d, j, scanValue(limits.bounds, j, i));
                offerTrims(best, d, limits, context, held, others, j);
            }
        }
    }
    if (!best.found) return out;
    out.found = true;
    out.design = best.design;
    out.results = best.results;
    out.adjusted = best.adjusted;
    out.scanned = best.scanned;
    return out;
}

LimitedDesign trimBestMember(const CoilDesign& start, const float (&bestMember)[4], const DesignLimits& limits,
                             const ModelContext& context, const OptimizerSelection& selected, float held) {
    CoilDesign member = start;
    for (int p = kTurns; p <= kCoilLength; ++p) setParameter(member, p, bestMember[p - kTurns]);
    Best best;
    offerTrims(best, member, limits, context, held, selectedInTrimOrder(selected));
    LimitedDesign out;
    if (!best.found) return out;
    out.found = true;
    out.design = best.design;
    out.results = best.results;
    out.adjusted = best.adjusted;
    return out;
}

BuiltDesign buildOnStandardValues(const CoilDesign& optimum, const DesignLimits& limits, const ModelContext& context,
                                  const OptimizerSelection& selected, const StandardValues& standard, float held) {
    BuiltDesign out;
    const bool roundTurns = standard.turnsStep > 0 && isSelected(selected, kTurns);
    const bool roundWire = standard.wire && isSelected(selected, kWireDiameter);

    std::vector<float> turns;
    if (roundTurns) {
        for (const float n : turnsChoices(optimum.turns, standard.turnsStep))
            if (!parameterOutOfBounds(limits.bounds, n, kTurns)) turns.push_back(n);
        out.noTurnsInLimits = turns.empty();
    } else {
        turns.push_back(optimum.turns);
    }
    std::vector<WireChoice> wires;
    if (roundWire) {
        const std::vector<WireChoice> near =
            optimum.strands > 0 ? litzChoices(optimum, *context.tables) : gaugeChoices(optimum);
        for (const WireChoice& w : near)
            if (!parameterOutOfBounds(limits.bounds, w.diameter, kWireDiameter)) wires.push_back(w);
        out.noWireInLimits = wires.empty();
    } else {
        wires.push_back({optimum.wireDiameter, optimum.strands, optimum.wireByDiameter});
    }

    std::vector<int> trims;
    for (const int k : kTrimOrder) {
        if (!isSelected(selected, k)) continue;
        if ((k == kTurns && roundTurns) || (k == kWireDiameter && roundWire)) continue;
        trims.push_back(k);
    }

    Best best;
    for (const float n : turns) {
        for (const WireChoice& w : wires) {
            ++out.combinations;
            CoilDesign d = optimum;
            d.turns = n;
            d.wireDiameter = w.diameter;
            d.strands = w.strands;
            d.wireByDiameter = w.byDiameter;
            if (trims.empty()) {
                CoilResults r{};
                if (evaluatedWithin(d, r, limits, context, held)) {
                    ++out.holding;
                    best.offer(d, r, 0);
                }
                continue;
            }
            bool holds = false;
            for (const int k : trims) {
                CoilDesign trimmed = d;
                CoilResults r{};
                if (!trimWithin(trimmed, r, limits, context, held, k)) continue;
                holds = true;
                best.offer(trimmed, r, k);
            }
            if (holds) ++out.holding;
        }
    }
    if (!best.found) return out;
    out.found = true;
    out.design = best.design;
    out.results = best.results;
    out.adjusted = best.adjusted;
    return out;
}

}  // namespace velm
