#include "cli/inductance_solver.h"

#include <cmath>

#include "optimize/inductance_correction.h"

namespace velm::cli {

namespace {

constexpr std::int64_t kTrimLimit = 5000;  // the correction ends within a few dozen as a rule
constexpr int kScanPoints = 48;            // a search for a design that can be built at all
constexpr int kHalvings = 80;
constexpr double kStep = 1.1;

using Limit = InductanceSolution::Limit;

// The parameter is searched by its magnitude (turns per length are stored
// negative), in the logarithm, between the magnitudes of its bounds.
class Search {
public:
    Search(const CoilDesign& start, const ModelContext& context, int k, double target)
        : design_(start), context_(context), k_(k), target_(target) {
        updateParameterBounds(bounds_, design_);
        sign_ = getParameter(design_, k) < 0 || (k == kTurns && !(design_.turns >= 0)) ? -1.0 : 1.0;
        lo_ = std::fabs(static_cast<double>(bounds_.min[k]));
        hi_ = std::fabs(static_cast<double>(bounds_.max[k]));
    }

    InductanceSolution run();

private:
    struct Point {
        double m = 0;  // magnitude of the parameter
        bool valid = false;
        double inductance = 0;
        int error = 0;
        CoilResults results{};
    };

    Point at(double m) {
        Point p;
        p.m = static_cast<float>(m);
        CoilDesign d = design_;
        setParameter(d, k_, static_cast<float>(sign_ * p.m));
        ++evaluations_;
        evaluateCoil(d, context_, p.results);
        p.valid = p.results.errorCode == kValid;
        p.error = p.results.errorCode;
        p.inductance = p.results.effectiveInductance;
        return p;
    }

    bool close(const Point& p) const { return p.valid && std::fabs(p.inductance - target_) < kInductanceShare * target_; }
    bool above(const Point& p) const { return p.inductance > target_; }

    InductanceSolution outcome(const Point& p, bool reached, Limit limit, int error = 0) {
        InductanceSolution s;
        s.design = design_;
        setParameter(s.design, k_, static_cast<float>(sign_ * p.m));
        s.results = p.results;
        s.reached = reached;
        s.limit = limit;
        s.limitError = error;
        s.evaluations = evaluations_;
        return s;
    }

    // Halves [a, b], whose inductances lie on either side of the target,
    // until the target is met as closely as the parameter can be set.
    InductanceSolution bisect(Point a, Point b) {
        for (int i = 0; i < kHalvings; ++i) {
            const double mid = static_cast<float>(std::sqrt(a.m * b.m));
            if (mid == a.m || mid == b.m) break;
            const Point p = at(mid);
            if (!p.valid) return edge(a, p);  // the design fails inside the bracket
            if (std::fabs(p.inductance - target_) <= 1e-7 * target_) return outcome(p, true, Limit::kNone);
            (above(p) == above(a) ? a : b) = p;
        }
        const Point& best = std::fabs(a.inductance - target_) < std::fabs(b.inductance - target_) ? a : b;
        return outcome(best, close(best), Limit::kNone);
    }

    // From the valid point a towards the point bad, which cannot be built:
    // the last design that can, unless the target is met on the way.
    InductanceSolution edge(Point a, Point bad) {
        for (int i = 0; i < kHalvings; ++i) {
            const double mid = static_cast<float>(std::sqrt(a.m * bad.m));
            if (mid == a.m || mid == bad.m) break;
            const Point p = at(mid);
            if (!p.valid) {
                bad = p;
                continue;
            }
            if (above(p) != above(a)) return bisect(a, p);
            // Further from the target than a: the inductance turned back in
            // between (past a self-resonance, or a peak); look there.
            if (std::fabs(p.inductance - target_) > std::fabs(a.inductance - target_)) {
                bad = p;
                continue;
            }
            a = p;
        }
        if (close(a)) return outcome(a, true, Limit::kNone);
        if (bad.valid) return outcome(a, false, Limit::kTurnsBack);
        return outcome(a, false, Limit::kModelError, bad.error);
    }

    CoilDesign design_;
    const ModelContext& context_;
    const int k_;
    const double target_;
    ParameterBounds bounds_;
    double sign_ = 1, lo_ = 0, hi_ = 0;
    std::int64_t evaluations_ = 0;
};

InductanceSolution Search::run() {
    // The value as it stands, within the bounds.
    setParameter(design_, k_, clampParameter(bounds_, getParameter(design_, k_), k_));

    // The optimizer's correction first.
    CoilDesign trimmed = design_;
    CoilResults results{};
    float diff = 0;
    ++evaluations_;
    evaluateCoil(trimmed, context_, results);
    Point start;
    if (results.errorCode == kValid) {
        start = at(std::fabs(static_cast<double>(getParameter(design_, k_))));
        trimInductance(trimmed, results, bounds_, context_, static_cast<float>(target_), k_, diff, evaluations_,
                       evaluations_ + kTrimLimit);
        const Point t = at(std::fabs(static_cast<double>(getParameter(trimmed, k_))));
        if (close(t)) return outcome(t, true, Limit::kNone);
        // The search goes on from the design as given: where the correction
        // strayed the inductance need not even change the same way.
    } else {
        // No design to start from: the valid value of a scan whose inductance
        // lies nearest the target.
        bool found = false;
        for (int i = 0; i < kScanPoints; ++i) {
            const Point p = at(lo_ * std::pow(hi_ / lo_, (i + 0.5) / kScanPoints));
            if (p.valid && (!found || std::fabs(std::log(p.inductance / target_)) <
                                          std::fabs(std::log(start.inductance / target_)))) {
                start = p;
                found = true;
            }
        }
        // Values that can be built may lie in a strip against a bound that
        // is narrower than the scan's steps (the fewest turns, just below a
        // self-resonance): the bounds themselves.
        for (const double m : {lo_, hi_}) {
            if (found) break;
            const Point p = at(m);
            if (p.valid) {
                start = p;
                found = true;
            }
        }
        if (!found) return outcome(at(std::fabs(static_cast<double>(getParameter(design_, k_)))), false,
                                   Limit::kNoDesign, results.errorCode);
        if (close(start)) return outcome(start, true, Limit::kNone);
    }

    // Which way the inductance goes with the parameter, from a small step.
    const bool atTop = start.m * 1.001 > hi_;
    Point probe = at(atTop ? start.m / 1.001 : start.m * 1.001);
    bool rising = true;
    if (probe.valid && probe.inductance != start.inductance)
        rising = (probe.inductance > start.inductance) == (probe.m > start.m);
    else if (!probe.valid)
        rising = atTop;  // the design fails just above: look the other way first
    const bool up = (target_ > start.inductance) == rising;

    // Steps of 10 % towards the target until it is bracketed, a bound is
    // reached or the design fails. Small steps, because the effective
    // inductance rises without bound at the self-resonance and the design is
    // valid again past it: a long step could pass the target unseen.
    Point last = start;
    for (;;) {
        const double next = up ? std::fmin(last.m * kStep, hi_) : std::fmax(last.m / kStep, lo_);
        if (next == last.m) return outcome(last, false, up ? Limit::kMaximum : Limit::kMinimum);
        const Point p = at(next);
        if (!p.valid) return edge(last, p);
        if (close(p)) return outcome(p, true, Limit::kNone);
        if (above(p) != above(last)) return bisect(last, p);
        last = p;
    }
}

}  // namespace

InductanceSolution solveInductance(const CoilDesign& start, const ModelContext& context, int k, double target) {
    return Search(start, context, k, target).run();
}

}  // namespace velm::cli
