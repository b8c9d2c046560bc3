#include "model/tank.h"

#include <cmath>

#include "model/constants.h"

namespace velm {

namespace {

// Im(1/Z) = -X / |Z|^2.
double susceptance(const CoilResults& r) {
    const double re = r.inputImpedance.re, im = r.inputImpedance.im;
    return -im / (re * re + im * im);
}

double conductanceOf(const CoilResults& r) {
    const double re = r.inputImpedance.re, im = r.inputImpedance.im;
    return re / (re * re + im * im);
}

// The tank's susceptance at one frequency: its sign, or none where the
// coil cannot be built there. Above the self-resonance (error 5) the coil
// is capacitive, so the tank's susceptance is positive.
struct Point {
    float mhz = 0;
    int sign = 0;  // -1, 0 or 1; 2 where the coil cannot be built
    CoilResults results{};
};

}  // namespace

double resonatingCapacitance(const CoilResults& r) {
    return -susceptance(r) / static_cast<double>(r.angularFrequency);
}

TankResonance tankResonance(const CoilDesign& design, const ModelContext& context, double capacitance) {
    TankResonance out;
    const auto at = [&](float mhz) {
        Point p;
        p.mhz = mhz;
        CoilDesign d = design;
        d.frequency = mhz;
        evaluateCoil(d, context, p.results);
        ++out.evaluations;
        if (p.results.errorCode == kNotInductive) {
            p.sign = 1;
        } else if (p.results.errorCode != kValid) {
            p.sign = 2;
        } else {
            const double b = susceptance(p.results) + p.results.angularFrequency * capacitance;
            p.sign = b > 0 ? 1 : b < 0 ? -1 : 0;
        }
        return p;
    };
    const auto result = [&](const Point& p, bool found = true) {
        out.found = found;
        out.design = design;
        out.design.frequency = p.mhz;
        out.results = p.results;
        return out;
    };
    const Point start = at(design.frequency);
    if (start.sign == 2) return result(start, false);
    if (start.sign == 0) return result(start);
    // Too much capacitance (positive): the resonance is lower; too little, higher.
    // Steps of 2 % growing by half each time reach a tenth or ten times the
    // frequency in a dozen evaluations.
    const double direction = start.sign > 0 ? -1.0 : 1.0;
    Point inner = start, outer = start;
    double step = 0.02;
    for (;;) {
        const double factor = std::exp(direction * step);
        const float next = static_cast<float>(outer.mhz * factor);
        if (!(next > 0.1 * design.frequency && next < 10.0 * design.frequency)) return result(outer, false);
        inner = outer;
        outer = at(next);
        if (outer.sign == 2) return result(outer, false);
        if (outer.sign == 0) return result(outer);
        if (outer.sign != start.sign) break;
        step *= 1.5;
    }
    // Bisection until the two ends are adjacent floats: the negative end and the positive.
    Point neg = inner.sign < 0 ? inner : outer, pos = inner.sign < 0 ? outer : inner;
    for (int i = 0; i < 64; ++i) {
        const float mid = static_cast<float>(0.5 * (static_cast<double>(neg.mhz) + pos.mhz));
        if (mid == neg.mhz || mid == pos.mhz) break;
        const Point p = at(mid);
        if (p.sign == 2) return result(p, false);
        if (p.sign == 0) return result(p);
        (p.sign < 0 ? neg : pos) = p;
    }
    // The end whose susceptance is nearer zero; above the self-resonance the
    // positive end has no valid evaluation, and the negative one is taken.
    if (pos.results.errorCode != kValid) return result(neg);
    const double bn = std::fabs(susceptance(neg.results) + neg.results.angularFrequency * capacitance);
    const double bp = std::fabs(susceptance(pos.results) + pos.results.angularFrequency * capacitance);
    return result(bn <= bp ? neg : pos);
}

TankFigures tankFigures(const CoilResults& r, double capacitor, double stray, std::optional<double> capacitorQ) {
    TankFigures t;
    const double omega = r.angularFrequency;
    const double b = omega * (capacitor + stray);
    t.conductance = conductanceOf(r) + (capacitorQ ? omega * capacitor / *capacitorQ : 0.0);
    t.q = b / t.conductance;
    t.bandwidth = static_cast<double>(r.frequencyHz) / t.q;
    t.impedance = 1.0 / t.conductance;
    return t;
}

}  // namespace velm
