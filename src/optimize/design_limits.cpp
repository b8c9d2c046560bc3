// Map: the limit checks; the trim shared by both searches below, and the
// trim over a parameter's whole range that every trim falls back on;
// the start brought within the limits (projection and trim, then the scan);
// the standard values (turns, gauges, Litz rows) and their combinations.
#include "optimize/design_limits.h"

#include <algorithm>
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
// keeps every limit. The correction steps by the ratio of the inductances
// from the last valid evaluation: from a design the model cannot build
// (turns that overlap, say) it has none and cannot move, so such a start
// fails at once rather than after the correction's whole allowance.
bool trimWithin(CoilDesign& design, CoilResults& results, const DesignLimits& limits, const ModelContext& context,
                float held, int k) {
    evaluateCoil(design, context, results);
    if (results.errorCode != kValid) return false;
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

// The trim over parameter k's whole range within the limits, for a design
// the correction cannot trim: one it cannot build, or one whose inductance
// lies past a region it cannot build (a coil lengthened from turns that
// overlap, or shortened only as far as close winding). The range is sampled
// in kScanSteps equal ratios, with the design's own value; between a sample
// the model builds and one it does not, the edge is found by bisection (the
// last value built); between adjacent built samples (edges included) whose
// differences held - optimizerInductance have opposite signs, the value is
// found by bisection, down to adjacent floats, the nearer of the two kept.
// Each value that holds the inductance within every limit is offered; true
// when one was. Bisection rather than the correction's ratio steps because
// a bracket ends in some 25 evaluations whatever the model does between its
// ends, and needs nothing from a start but its place in the range.
bool offerTrimsOverRange(Best& best, const CoilDesign& design, const DesignLimits& limits,
                         const ModelContext& context, float held, int k, int scanned) {
    struct Sample {
        float value;
        bool built;
        float diff;  // held - optimizerInductance, when built
        bool holds;
    };
    CoilDesign d = design;
    CoilResults r{};
    const auto sample = [&](float value) {
        setParameter(d, k, value);
        evaluateCoil(d, context, r);
        const bool built = r.errorCode == kValid;
        return Sample{value, built, built ? held - r.optimizerInductance : 0.0f, built && holdsInductance(r, held)};
    };
    // The float halfway between a and b; a or b itself when they are adjacent.
    const auto halfway = [](float a, float b) {
        return static_cast<float>(0.5 * (static_cast<double>(a) + static_cast<double>(b)));
    };

    std::vector<Sample> samples;
    for (int i = 0; i < kScanSteps; ++i) samples.push_back(sample(scanValue(limits.bounds, k, i)));
    samples.push_back(sample(clampParameter(limits.bounds, getParameter(design, k), k)));
    const auto byValue = [](const Sample& a, const Sample& b) { return a.value < b.value; };
    std::sort(samples.begin(), samples.end(), byValue);

    // The edges of what the model builds.
    std::vector<Sample> edges;
    for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
        if (samples[i].built == samples[i + 1].built) continue;
        Sample in = samples[i].built ? samples[i] : samples[i + 1];
        float out = samples[i].built ? samples[i + 1].value : samples[i].value;
        for (float m = halfway(in.value, out); m != in.value && m != out; m = halfway(in.value, out)) {
            const Sample s = sample(m);
            if (s.built) {
                in = s;
            } else {
                out = m;
            }
        }
        edges.push_back(in);
    }
    samples.insert(samples.end(), edges.begin(), edges.end());
    std::sort(samples.begin(), samples.end(), byValue);

    bool offered = false;
    const auto offerAt = [&](float value) {
        setParameter(d, k, value);
        if (!evaluatedWithin(d, r, limits, context, held)) return;
        best.offer(d, r, k, scanned);
        offered = true;
    };
    for (const Sample& s : samples)
        if (s.holds) offerAt(s.value);
    // The brackets: the built side that falls short and the one past held.
    for (std::size_t i = 0; i + 1 < samples.size(); ++i) {
        Sample a = samples[i], b = samples[i + 1];
        if (!a.built || !b.built || a.diff == 0 || b.diff == 0 || (a.diff < 0) == (b.diff < 0)) continue;
        bool built = true;
        for (float m = halfway(a.value, b.value); m != a.value && m != b.value; m = halfway(a.value, b.value)) {
            const Sample s = sample(m);
            if (!s.built) {  // not built between two that are: no value of this bracket to trust
                built = false;
                break;
            }
            if (s.diff == 0) {
                a = b = s;
                break;
            }
            ((s.diff < 0) == (a.diff < 0) ? a : b) = s;
        }
        if (built) offerAt(std::fabs(a.diff) <= std::fabs(b.diff) ? a.value : b.value);
    }
    return offered;
}

// Trims parameter k of design to held: the correction first, then, if that
// cannot within the limits, the trim over the whole range. True when a
// trimmed design was offered.
bool offerTrim(Best& best, const CoilDesign& design, const DesignLimits& limits, const ModelContext& context,
               float held, int k, int scanned = 0) {
    CoilDesign d = design;
    CoilResults r{};
    if (trimWithin(d, r, limits, context, held, k)) {
        best.offer(d, r, k, scanned);
        return true;
    }
    return offerTrimsOverRange(best, design, limits, context, held, k, scanned);
}

// The fallback for a design that no correction could trim within the limits
// (one the model cannot build, one whose inductance lies past what it cannot
// build, or one from which the correction stops short of the inductance,
// its difference repeating): each parameter in trims trimmed over its whole range; when none
// can, each stepped over its range in equal ratios and each other trimmed,
// the correction first, at every step. The callers' own trims come first,
// so a design one of those finds is never passed over for one found here.
void offerTrimsOverRanges(Best& best, const CoilDesign& design, const DesignLimits& limits,
                          const ModelContext& context, float held, const std::vector<int>& trims) {
    bool holds = false;
    for (const int k : trims) holds = offerTrimsOverRange(best, design, limits, context, held, k, 0) || holds;
    if (holds || trims.size() < 2) return;
    for (const int j : trims) {
        for (int i = 0; i < kScanSteps; ++i) {
            CoilDesign stepped = design;
            setParameter(stepped, j, scanValue(limits.bounds, j, i));
            for (const int k : trims)
                if (k != j) offerTrim(best, stepped, limits, context, held, k, j);
        }
    }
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
    // The projection the model cannot build (turns that overlap in a coil
    // cut to its length), and no step of the scan it can trim from.
    if (!best.found) offerTrimsOverRanges(best, projected, limits, context, held, trims);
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
    const std::vector<int> trims = selectedInTrimOrder(selected);
    offerTrims(best, member, limits, context, held, trims);
    if (!best.found) offerTrimsOverRanges(best, member, limits, context, held, trims);
    LimitedDesign out;
    if (!best.found) return out;
    out.found = true;
    out.design = best.design;
    out.results = best.results;
    out.adjusted = best.adjusted;
    out.scanned = best.scanned;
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
            // Each continuous parameter trimmed alone; when none can, one
            // stepped over its range and each other trimmed at every step.
            bool holds = false;
            for (const int k : trims) holds = offerTrim(best, d, limits, context, held, k) || holds;
            if (!holds && trims.size() > 1) {
                for (const int j : trims) {
                    for (int i = 0; i < kScanSteps; ++i) {
                        CoilDesign stepped = d;
                        setParameter(stepped, j, scanValue(limits.bounds, j, i));
                        for (const int k : trims)
                            if (k != j) holds = offerTrim(best, stepped, limits, context, held, k, j) || holds;
                    }
                }
            }
            if (holds) ++out.holding;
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

}  // namespace velm
