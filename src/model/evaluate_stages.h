// The stages of the electrical model, each written once: evaluateCoil
// (evaluate.cpp, one design) and evaluateLanes (evaluate_lanes.cpp, four
// designs in vector lanes) run this code and nothing else of the model's
// formulas. Map of this file:
//   the Litz bundle interpolation (stage 2)
//   StageInputs, firstStages: stages 1 to 4, design by design, the part of
//     the pass that can stop it (errors 1 to 4)
//   the fitted and closed forms of stages 5 to 7 (internal inductance,
//     Nagaoka, skin resistance, form permittivity, helix resonance), as
//     templates over the number type
//   LaneResults, laterStages: stages 5 to 9 as one template, for a double
//     (into CoilResults) or lanes::Real (into LaneResults)
// The constants are in constants.h, the operations that differ between the
// widths in numbers.h.
#pragma once

#include <cmath>
#include <type_traits>

#include "model/coil_model.h"
#include "model/constants.h"
#include "model/numbers.h"

namespace velm::stages {

using namespace velm::model;  // the constants

constexpr int kMaxNewtonSteps = 100;

// Equivalent round diameter per unit corner diagonal, by formShape 1..3.
constexpr double kPolygonFactor[4] = {1.0, 0.96681, 0.938598, 0.859978};

struct LitzBundle {
    double outerDiameter;
    double dcResistancePerMetre;
    double strandingFactor;
    int segment;
};

// Interpolates the Litz catalogue in strand size (between the segments s-1
// and s) and in strand count (between neighbouring constructions).
inline LitzBundle litzBundle(const Tables& t, double strandDiameter, int strandCount, double resistivity,
                      double litzDcCal) {
    const int s = findLitzSegment(t, strandDiameter);
    const double thin = t.litzSegment[s].strandDiameter;
    const double thick = t.litzSegment[s - 1].strandDiameter;
    const double dw2 = strandDiameter * strandDiameter;
    const double wA = ((dw2 - thin * thin) * (thick * thick)) / (dw2 * (thick * thick - thin * thin));
    const double wD = (strandDiameter - thin) / (thick - thin);

    auto inverseArea = [&](int row) { return static_cast<double>(t.litzRow[row].inverseStrandArea); };
    const double f0 = (1.0 - wA) * inverseArea(t.litzSegment[s].firstRow) + wA * inverseArea(t.litzSegment[s - 1].firstRow);
    const int ia = findLitzRow(t, s, strandCount);
    const int ib = findLitzRow(t, s - 1, strandCount);
    const double f = (1.0 - wA) * inverseArea(std::abs(ia) - 1) + wA * inverseArea(std::abs(ib) - 1);

    // Outside diameter linear in strand count between rows j-1 and j; past the
    // last row it extrapolates along the segment's last two rows.
    auto outside = [&](int i) {
        const int j = i > 0 ? i : std::abs(i) - 1;
        const LitzRow& lo = t.litzRow[j - 1];
        const LitzRow& hi = t.litzRow[j];
        return lo.outerDiameter + (strandCount - lo.strands) / static_cast<double>(hi.strands - lo.strands) *
                                      (static_cast<double>(hi.outerDiameter) - lo.outerDiameter);
    };
    return LitzBundle{(1.0 - wD) * outside(ia) + wD * outside(ib), f * resistivity * litzDcCal / strandCount,
                      f / f0, s};
}

// What stages 5 to 9 take from the design and from stages 1 to 4, for one
// design (double) or one per lane (lanes::Real). The values the results
// store are here as the doubles of their floats.
template <class Num>
struct StageInputs {
    Num len;        // coil length
    Num diam;       // coil diameter (the diagonal of a polygon)
    Num dw;         // wire or strand diameter
    Num n;          // effective turns
    Num pitch;
    Num rho;        // resistivity
    Num conductor;  // conductor diameter
    Num strandingFactor;
    Num litzDcPerMetre;
    Num dOuter;  // outside diameter
    Num f;       // frequency in Hz, as stored
    Num omega;   // angular frequency, as stored
    Num delta;   // skin depth, as stored
    Num x;       // wire or strand diameter over skin depth
    Num x2;      // x squared as stored, Litz only
};
using FirstStages = StageInputs<double>;

// Stages 1 to 4: turns and pitch, the wire's diameters, the overlap and
// radius checks and the skin depth. False, with the error code written,
// when one of them stops the pass.
inline bool firstStages(const CoilDesign& design, const ModelContext& context, CoilResults& r, FirstStages& s) {
    const Tables& t = *context.tables;
    const Calibration& cal = *context.calibration;
    const double turns = design.turns;
    const double len = design.coilLength;
    const double diam = design.coilDiameter;
    const double dw = design.wireDiameter;
    const int strands = design.strands;

    // Stage 1: turns and pitch.
    r.effectiveTurns = static_cast<float>(turns >= 0.0 ? turns : -(turns * len));
    s.len = len;
    s.diam = diam;
    s.dw = dw;
    s.x2 = 0.0;
    const double n = s.n = r.effectiveTurns;
    if (n < 2.0) {
        r.errorCode = kFewerThanTwoTurns;
        return false;
    }
    const double pitch = s.pitch = len / n;

    // Stage 2: outside and conductor diameters.
    const double rho = s.rho = t.metal[validMetalRow(design.metalIndex)].resistivity;
    double& conductor = s.conductor = dw;
    s.strandingFactor = 1.0;
    s.litzDcPerMetre = 0.0;
    if (strands == 0) {
        r.wireOuterDiameter = static_cast<float>(dw);
    } else if (strands < 0) {
        r.wireOuterDiameter = static_cast<float>(magnetWireOuterDiameter(t, dw, validMagnetBuild(design.strands)));
    } else {
        const LitzBundle bundle = litzBundle(t, dw, strands, rho, cal.litzDcCal);
        r.wireOuterDiameter = static_cast<float>(bundle.outerDiameter);
        s.strandingFactor = bundle.strandingFactor;
        s.litzDcPerMetre = bundle.dcResistancePerMetre;
        conductor = r.wireOuterDiameter - 0.00006;
        if (context.trace) {
            context.trace->litzSegment = bundle.segment;
            context.trace->strandingFactor = s.strandingFactor;
            context.trace->litzDcPerMetre = s.litzDcPerMetre;
        }
    }
    const double dOuter = s.dOuter = r.wireOuterDiameter;

    // Stage 3: buildability, with the raw diameter (the diagonal of a polygon).
    const double circumference2 = (kPi * diam) * (kPi * diam);
    if (circumference2 * pitch * pitch < dOuter * dOuter * (circumference2 + pitch * pitch)) {
        r.errorCode = kTurnsOverlap;
        return false;
    }
    if (diam * 0.5 < conductor) {
        r.errorCode = kWireThickerThanRadius;
        return false;
    }

    // Stage 4: frequency and skin depth.
    r.frequencyHz = static_cast<float>(static_cast<double>(design.frequency) * 1000000.0);
    s.f = r.frequencyHz;
    r.angularFrequency = static_cast<float>(r.frequencyHz * kTwoPi);
    const double omega = s.omega = r.angularFrequency;
    r.skinDepth = static_cast<float>(std::sqrt(kTwoOverMu0 * rho / omega));
    s.delta = r.skinDepth;
    const double x = s.x = dw / r.skinDepth;
    if (strands > 0) {
        if (x > 1.0) {
            r.errorCode = kStrandThickerThanSkinDepth;
            return false;
        }
        r.strandSkinRatioSquared = static_cast<float>(x * x);
        s.x2 = r.strandSkinRatioSquared;
    }
    return true;
}

// Stages 5 to 9, written once for both widths: Num is double for one design
// (evaluateCoil) or lanes::Real for one design per lane (evaluateLanes). The
// choices of the record (wire kind, form, dielectric, leads, radiation) are
// the same in every lane and branch as plain code; where a formula branches
// on a value, the branch is a mask: a bool for one design, for the lanes
// both sides formed (only the sides some lane needs) and each lane taking
// its own. Values the results store are rounded to float32 (stored) where
// they are formed, and later stages read the rounded value.
using num::abs;
using num::allLanes;
using num::anyLane;
using num::atan2;
using num::ComplexOf;
using num::constant;
using num::eachLane;
using num::exp;
using num::log;
using num::log2;
using num::MaskOf;
using num::notLane;
using num::oneMinusExp;
using num::pow;
using num::powerOfTwo;
using num::select;
using num::sqrt;
using num::stored;

// Internal inductance of a round wire relative to its DC value, for the ratio
// x of diameter to skin depth: 1 as x -> 0, tending to 4/x for large x.
// Origin and range: the model's fitted form of the exact Bessel-function ratio
// (Ramo, Whinnery, Van Duzer), within 0.015 % of it for x from 0.01 to 10^4
// (tests/model/kernels_test.cpp); docs/validation.md shows its effect on the
// inductance at x = 48.
template <class Num>
inline Num internalInductanceFactor(Num x) {
    const Num y = x * 0.7071067811865475;
    // Both powers of z share one logarithm: x^y is 2^(y log2 x) throughout.
    const Num log2z = log2(0.38691 * y);
    const Num a = powerOfTwo(1.2652 * log2z) - powerOfTwo(-0.39709 * log2z);
    const Num b = pow(1.0 + 0.25741 * a * a, 2.62343);
    const Num f = (4.0 / x) * (1.0 + 0.01209 / (1.0 + y) + 0.16476 / (1.0 + y * y * y) - 0.63523 / (1.0 + y * y));
    return f * pow(oneMinusExp(-pow(f, -1.5819)), 0.6321512105695682) * (1.0 + 0.198584 / b);
}

// Lundin's closed form of the Nagaoka coefficient, r = diameter / length.
template <class Num>
inline Num nagaoka(Num r) {
    const MaskOf<Num> longCoil = r <= 1.0;
    Num shortForm{}, longForm{};
    if (anyLane(longCoil)) {
        const Num u = r * r;
        longForm = (1.0 + u * (0.383901 + 0.017108 * u)) / (1.0 + 0.258952 * u) - 0.424413181578388 * r;
    }
    if (!allLanes(longCoil)) {
        const Num s = 1.0 / r;
        const Num u = s * s;
        shortForm = 0.636619772367582 * s *
                    ((log(4.0 * r) - 0.5) * (1.0 + u * (0.383901 + 0.017108 * u)) / (1.0 + 0.258952 * u) +
                     u * (0.093842 + u * (0.002029 - 0.000801 * u)));
    }
    return select(longCoil, longForm, shortForm);
}

// Skin-effect resistance per metre of an isolated round wire, x its diameter
// over the skin depth. Origin and range: the model's fitted form of the exact
// Bessel-function resistance (Ramo, Whinnery, Van Duzer), within 0.08 % of it
// for x from 0.5 to 200 (docs/validation.md, AC resistance) and 0.1 % for x
// from 0.01 to 10^4 (tests/model/kernels_test.cpp).
template <class Num>
inline Num skinResistancePerMetre(Num resistivity, Num wireDiameter, Num skinDepth, Num x) {
    const Num log2z = log2(0.31003 * x);
    const Num de = oneMinusExp(-x * 0.5) * skinDepth;
    const Num fit = powerOfTwo(1.82938 * log2z) - powerOfTwo(-0.99457 * log2z);
    return resistivity / (kPi * de * (wireDiameter - de) * (1.0 + 0.189774 * pow(1.0 + 0.272481 * fit * fit, -1.0941)));
}

// Permittivity that the form adds to the field region, by the form type.
// Origin and range: the model's fitted forms for a wall, rods, tubes, inner
// rods and inner tubes; only the solid rod (a wall as thick as the radius)
// has a reference, Medhurst's coils in docs/validation.md (Self-capacitance,
// length/diameter 0.1 to 50, within a factor of 1.6 of him from 0.15 to 5).
template <class Num>
inline Num addedPermittivity(const CoilDesign& design, int formShape, Num dEq, Num dOuter, Num epsForm,
                             Num epsAmbient) {
    const int formType = validFormType(design.formType);
    const double wall = design.formWall;
    const int rods = formShape == 0 ? validRodCount(design.rodCount) : 10 - 2 * formShape;
    const double sn = std::sin(kPi / rods);
    const Num g = dEq - dOuter;  // circle on which the wire rests
    Num a, b, p, w{};
    if (formType == 0) {
        a = g / dEq;
        b = eachLane((g - 2.0 * wall) / dEq, [](double v) { return std::fmax(0.0, v); });
        p = constant<Num>(0.5);
    } else if (formType <= 2) {
        w = select(wall < dEq * sn, constant<Num>(wall), dEq * sn);
        a = constant<Num>(1.0);
        b = 1.0 - 0.7071067811865476 * w / dEq;
        p = rods * w / (kPi * dEq);
    } else {
        w = select(wall < (g - wall) * sn, constant<Num>(wall), sn * g / (sn + 1.0));
        a = g / dEq;
        b = (g - 2.0 * w) / dEq;
        p = rods * 0.125 * w / (g - w);
    }
    if (formType == 2 || formType == 4) p *= select(w <= 0.010287, constant<Num>(0.666109), 0.06756 / sqrt(w));
    return ((pow(a, 5.6) + a * a) - (pow(b, 5.6) + b * b)) * (epsForm - epsAmbient) * p;
}

// The helix resonance parameter theta from theta = M atan2(Y, theta), by
// Newton's method from theta0. A step whose change compares false with 1e-9
// (NaN included) ends it; the step count is capped. On lanes the steps go on
// until every lane has ended; a lane that has ended keeps its theta, so each
// later step gives it the same value again, the one it ended with. steps
// counts those of one design.
template <class Num>
inline Num solveHelixTheta(Num theta0, Num m, Num y, int& steps) {
    Num theta = theta0;
    Num next{};
    MaskOf<Num> ends{};
    for (steps = 0; steps < kMaxNewtonSteps; ++steps) {
        next = m * atan2(y, theta);
        ends = notLane(abs(next - theta) >= 1e-9);
        if (allLanes(ends)) return next;
        theta = select(ends, theta, theta + (next - theta) / (1.0 + m * y / (theta * theta + y * y)));
    }
    return select(ends, next, theta);
}

template <class Num>
inline ComplexOf<Num> lossyReactance(Num reactance, Num lossTangent) {
    return {stored(-lossTangent * reactance), stored(reactance)};
}

// What stages 5 to 9 store, for the lanes: the fields of CoilResults that
// they write, one design per lane. One design writes its CoilResults.
struct LaneResults {
    lanes::Single coilInductance;
    lanes::Single radiationResistance;
    num::SingleComplex coilImpedance;
    num::SingleComplex selfCapImpedance;
    num::SingleComplex tankImpedance;
    num::SingleComplex leadImpedance;
    num::SingleComplex leadCosh;
    num::SingleComplex leadSinh;
    num::SingleComplex inputImpedance;
    lanes::Single effectiveInductance;
    lanes::Single qualityFactor;
    lanes::Single modelResistance;
    lanes::Single modelInductance;
    lanes::Single modelCapacitance;
    lanes::Single optimizerInductance;
    lanes::Single optimizerMerit;
};
template <class Num>
using ResultsOf = std::conditional_t<num::kScalar<Num>, CoilResults, LaneResults>;

// Stages 5 to 9 (with stage 7 as far as the helix resonance first: it needs
// neither 5 nor 6, and its serial Newton steps then overlap their
// arithmetic), writing each stored value into out as it is formed; returns
// where the design is not inductive (error 5), and then writes nothing past
// the input impedance. lossTangent(row) gives the loss tangent of a
// dielectric row at the design's frequency, in each lane. The trace, if any,
// is written for one design only.
template <class Num, class LossTangent>
inline MaskOf<Num> laterStages(const CoilDesign& design, const ModelContext& context, const StageInputs<Num>& in,
                               LossTangent&& lossTangent, ResultsOf<Num>& out) {
    using Mask = MaskOf<Num>;
    const Tables& t = *context.tables;
    const Calibration& cal = *context.calibration;
    ModelTrace* const trace = num::kScalar<Num> ? context.trace : nullptr;
    const Num len = in.len;
    const Num diam = in.diam;
    const Num dw = in.dw;
    const int strands = design.strands;
    const double lead = design.leadLength;  // the same in every lane
    const bool leads = lead > 0.0;
    const Num n = in.n;
    const Num pitch = in.pitch;
    const Num len2 = len * len;
    const Num conductor = in.conductor;
    const Num f = in.f;
    const Num omega = in.omega;
    const Num x = in.x;

    // The library's sines and cosines first: they need only stages 1 to 4,
    // and the processor runs them while the long chains of arithmetic below
    // wait on their own results.
    Num s{}, tt{}, cosine{}, sine{};
    if (strands <= 0) {
        s = dw / pitch;
        tt = ((0.058337 * s + 0.339878) * s - 0.02901243) * s + 0.002507672;
        cosine = eachLane(kTwoPi / (1.0 + tt), [](double v) { return std::cos(v); });
    }
    if (leads) sine = eachLane(kPi * n, [](double v) { return std::sin(v); });

    // Stage 7 as far as the helix resonance: it needs only the form and the
    // frequency, and its Newton steps are a long serial chain that the
    // processor can overlap with the arithmetic of stages 5 and 6.
    const int formShape = validFormShape(design.formShape);
    const Num dEq = formShape == 0 ? diam : diam * kPolygonFactor[formShape] * cal.polygonCal;
    // The shape ratios, each formed once: diameter over length and back.
    const Num rD = dEq / len;
    const Num rL = len / dEq;
    const Num k = nagaoka(rD);
    const int dielectric = validDielectricRow(design.dielectricIndex);
    const int ambientRow = t.lowestPermittivityIndex;
    const Num epsA = constant<Num>(t.dielectric[ambientRow].permittivity);
    Num epsI = epsA, epsO = epsA;
    if (dielectric != ambientRow) {
        const Num added = addedPermittivity(design, formShape, dEq, in.dOuter,
                                            constant<Num>(t.dielectric[dielectric].permittivity), epsA);
        epsI = epsA + added;
        const Num y = pow(3.292145662013065e-08 * f * dEq * dEq / pitch, 1.1);
        epsO = 0.5 * (epsA + ((k * added + epsA) * y + 4.2 * epsA) / (y + 4.2));
    }
    const Num z = rD * kHalfPi + 0.117 * exp(-22.0 * exp(-0.75 * rL));
    const num::BesselOf<Num> bessel = num::besselProducts<Num>(num::narrow(z));
    const Num eh = (1.0 - bessel.a) * epsI + (1.0 + bessel.a) * epsA;
    const Num g = 0.7071067811865475 / sqrt(eh);
    const Num theta0 = g * bessel.b;
    const Num m = 1.273239544735164 * theta0;
    const Num uh = rL * rL + 1.015;
    const Num yh = (rL * 0.7071067815714798) /
                   ((eh / (1.0 + log(rL + 1.0)) + (epsI + epsA) / log(uh + sqrt(uh * uh - 1.0))) * bessel.a * g);
    int newtonSteps = 0;
    const Num theta = solveHelixTheta(theta0, m, yh, newtonSteps);

    // Stage 5: internal inductance, current diameter, Nagaoka, inductance.
    const Num kL = internalInductanceFactor(x);
    const Num d1 = dEq - conductor * conductor / dEq;
    const Num kc = conductor * (0.009 * cal.proximityCal) / (pitch - conductor);
    const Num d2 = (d1 + kc * ((dEq - conductor) * (n - 2.0) + 2.0 * d1) / n) / (1.0 + kc);
    const Num dm = d2 + (d1 - d2) * kL;
    const Num wireLen = sqrt((kPi * dm * n) * (kPi * dm * n) + len2);

    const Num rp = pitch / dm;
    const Num logRatio = log(8.0 * dm / conductor);
    const Num gamma =
        1.7635630412089605 * rp * rp + 3.437 * rp + 2.3003754019194247 - 0.47 * pow(1.0 / rp + 0.755, -1.44);
    const Num ga =
        log(kPi / (2.0 * rp) + 1.0) + 2.0 - logRatio - (kL / 4.0) * sqrt(1.0 + rp * rp * 0.10132118364233798);
    const Num ratio = dm / conductor;
    const Num gb = 1.0 / gamma - (1.0 / 3.0 + logRatio) / (8.0 * ratio * ratio);
    const Num n2 = 1.0 / (n * n);
    const Num h = (n2 * (((0.000507 * n2 - 0.0011925) * n2 + 0.001984126984126984) * n2 - 0.008333333333333333) -
                   0.33084236 - log(n) / 6.0) / n +
                  0.33787706640934445;
    const Num inductance = stored(kHalfMu0 * n * dm * (k * kHalfPi * dm / pitch - (ga + gb + h)));
    out.coilInductance = num::narrow(inductance);
    const Num xL = inductance * omega;

    // Stage 6: winding resistance and the lead pair's resistance per metre.
    Num rw, leadResistancePerMetre;
    if (strands <= 0) {
        const Num rPrime = skinResistancePerMetre(in.rho, dw, in.delta, x);
        const Num u = s / (1.0 + (1.0 - cosine) * s / n);
        const Num crowd = (1.0 + 0.05 * dm / len) * dm * k;
        const Num t1 = ((1.0 - k) * n + ((1.0 - k) * n - 1.0) * 2.0 * tt) * dm * 157.91367041742942 * s *
                       (crowd * crowd) * u / (4.0 * dm * dm + len2);
        const Num t2 = (4.0 * (n - 1.0) * tt * (2.0 - s) / n + 2.0 / (2.0 - s) - 1.0) * wireLen * k * k;
        rw = (0.88 * (t1 + t2) + 1.1105 * wireLen) * rPrime * cal.skinResistanceCal;
        const Num shortness = rL;
        const Mask shortCoil = shortness < 0.5;
        if (anyLane(shortCoil)) {
            const Num e = (0.5 - shortness) * s;
            rw = select(shortCoil, rw * (1.0 + 7.0 * e * e * e), rw);
        }
        leadResistancePerMetre = 2.0 * rPrime;
    } else {
        const Num x2 = in.x2;
        const Num proximity = strands * dw * x2 / pitch;
        rw = in.litzDcPerMetre * wireLen * (1.0 + 0.05140418958900697 * k * proximity * proximity);
        const Num fill = strands * dw / conductor;
        leadResistancePerMetre =
            in.litzDcPerMetre * (2.0 + (x2 * x2) * ((2.0 - 1.4 / strands) * fill * fill + 1.0 / 3.0) * 0.0078125);
    }
    const Num rw0 = rw;
    if (design.radiationMode & 1) {
        const Num loop = kPi * f / kSpeedOfLight * dm;
        const Num term = n * loop * loop;
        rw += 197.39208802178675 * term * term;
    }
    if (design.radiationMode & 2) {
        const Num dipole = f / kSpeedOfLight * len;
        rw += 789.568352087147 * dipole * dipole;
    }
    out.radiationResistance = num::narrow(rw - rw0);
    const ComplexOf<Num> coilImpedance{stored(rw), stored(xL)};
    out.coilImpedance = num::narrow(coilImpedance);

    // Stage 7, continued: self-capacitance from the helix resonance.
    const Num helixLen = sqrt((kPi * n * dEq) * (kPi * n * dEq) + len2);
    const Num fh = theta * 110923209.46 * cal.resonanceCal / (helixLen * in.strandingFactor);
    const Num xC = -39.478417604357354 * inductance * fh * fh / omega;
    if constexpr (num::kScalar<Num>) {
        if (trace) {
            trace->internalInductanceFactor = kL;
            trace->equivalentDiameter = dEq;
            trace->currentDiameter = dm;
            trace->windingWireLength = wireLen;
            trace->nagaoka = k;
            trace->epsilonInner = epsI;
            trace->epsilonOuter = epsO;
            trace->theta = theta;
            trace->newtonSteps = newtonSteps;
            trace->helixResonance = fh;
            trace->selfCapReactance = xC;
        }
    }

    // The self-capacitance's impedance: with the form's loss (epsO > epsA)
    // the form's part in parallel with the ambient part, else the ambient
    // loss alone.
    const Num tanA = lossTangent(ambientRow);
    const Mask formLoss = epsO > epsA;
    ComplexOf<Num> withForm{}, selfCapImpedance;
    if (anyLane(formLoss)) {
        const Num tanF = lossTangent(dielectric);
        withForm =
            num::parallel(lossyReactance(xC * epsO / epsA, tanA), lossyReactance(xC * epsO / (epsO - epsA), tanF));
    }
    if (allLanes(formLoss)) {
        selfCapImpedance = withForm;
    } else {
        const ComplexOf<Num> ambientOnly = lossyReactance(xC, tanA);
        selfCapImpedance = {select(formLoss, withForm.re, ambientOnly.re),
                            select(formLoss, withForm.im, ambientOnly.im)};
    }
    out.selfCapImpedance = num::narrow(selfCapImpedance);
    const ComplexOf<Num> tankImpedance = num::parallel(coilImpedance, selfCapImpedance);
    out.tankImpedance = num::narrow(tankImpedance);

    // Stage 8: the two leads as a lossy two-wire line with end corrections.
    Num leadSusceptance{};
    ComplexOf<Num> inputImpedance = tankImpedance;
    if (leads) {
        const Num chord = diam * sine;
        const Num spacing = sqrt(chord * chord + len2);
        if constexpr (num::kScalar<Num>) {
            if (trace) trace->leadSpacing = spacing;
        }
        const Num gap = spacing - conductor;
        const Num cz = sqrt(spacing * spacing - conductor * conductor);
        const Num bTerm = (cz + gap) * 0.5 / lead;
        const Num dTerm = (cz - gap) * 0.5 / lead;
        const Num cB = sqrt(1.0 + bTerm * bTerm);
        const Num cD = sqrt(1.0 + dTerm * dTerm);
        const Num xEnd = (lead * (cB + log((cD + 1.0) / (cB + 1.0)) - cD) - gap) * kMu0Over2Pi * omega;
        const Num w = spacing / conductor;
        const Num acosh = log(w + sqrt(w * w - 1.0));
        const Num xLine = (acosh + kL / 4.0) * kMu0OverPi * omega;
        leadSusceptance = omega * kPiEpsilon0 * epsA / acosh;

        const ComplexOf<Num> z0 = num::complexSqrt(
            ComplexOf<Num>{stored(xLine / leadSusceptance), stored(-leadResistancePerMetre / leadSusceptance)});
        ComplexOf<Num> propagation = num::complexSqrt(
            ComplexOf<Num>{stored(-xLine * leadSusceptance), stored(leadResistancePerMetre * leadSusceptance)});
        const ComplexOf<Num> sinh = num::sinhCosh(propagation, lead);
        out.leadImpedance = num::narrow(z0);
        out.leadSinh = num::narrow(sinh);
        out.leadCosh = num::narrow(propagation);
        const ComplexOf<Num> tanh = num::complexDiv(sinh, propagation);

        const ComplexOf<Num> loaded{tankImpedance.re, stored(tankImpedance.im + xEnd)};
        const ComplexOf<Num> above = num::complexMulAdd(tanh, z0, loaded);
        const ComplexOf<Num> below = num::complexMulAdd(tanh, loaded, z0);
        ComplexOf<Num> zin = num::complexMul(num::complexDiv(above, below), z0);
        zin.im = stored(zin.im + xEnd);
        inputImpedance = zin;
    }
    out.inputImpedance = num::narrow(inputImpedance);

    // Stage 9: inductive check (error 5, not finite counted as not
    // inductive), then the values seen from the lead ends.
    const Num rin = inputImpedance.re;
    const Num xin = inputImpedance.im;
    const Mask positive = xin > 0.0;
    const Mask finiteX = abs(xin) < HUGE_VAL;
    const Mask finiteR = abs(rin) < HUGE_VAL;
    const Mask notInductive = notLane(positive & finiteX & finiteR);
    if (allLanes(notInductive)) return notInductive;
    const Num xs = selfCapImpedance.im;
    const Num leadShunt = leads ? lead * xs * leadSusceptance : Num{};
    const Num xc2 = xs / (1.0 - leadShunt);
    out.modelCapacitance = num::narrow(-1.0 / (omega * xc2));
    const ComplexOf<Num> q = num::complexDiv(ComplexOf<Num>{stored((xc2 - xin) * xL - xin * xc2), stored(rin * (xL + xc2))},
                                             ComplexOf<Num>{stored(-rin), stored(xc2 - xin)});
    out.modelResistance = num::narrow(q.re);
    out.modelInductance = num::narrow(q.im / omega + inductance);
    out.effectiveInductance = num::narrow(xin / omega);
    out.qualityFactor = num::narrow(xin / rin);
    if (context.rlcView) {
        out.optimizerInductance = out.modelInductance;
        out.optimizerMerit = num::narrow(1.0 / q.re);
    } else {
        out.optimizerInductance = out.effectiveInductance;
        out.optimizerMerit = out.qualityFactor;
    }
    return notInductive;
}

}  // namespace velm::stages
