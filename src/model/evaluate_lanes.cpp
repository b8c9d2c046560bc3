// evaluateLanes: the pass of evaluate.cpp for several designs at once, one
// per vector lane. Stages 1 to 4 run design by design (evaluate_stages.h,
// the very code of evaluateCoil); stages 5 to 9 run on the lanes, each
// formula written as evaluate.cpp writes it, in the same order and with the
// same roundings to float32 (and, as there, no multiplication fused with an
// addition: the model is compiled with -ffp-contract=off), so that each lane
// ends with the bits evaluateCoil gives. Where evaluate.cpp branches on a lane's value,
// both sides are formed (only the sides some lane needs) and each lane
// takes its own; the choices of the record (wire kind, form, leads,
// radiation) are the same in every lane and branch as there. The model
// tests compare the two passes bit for bit over designs of every kind.
#include "model/evaluate_lanes.h"

#include <cmath>
#include <cstring>

#include "model/evaluate_stages.h"
#include "model/lanes.h"
#include "model/bessel_coefficients.h"

namespace velm {

namespace {

using namespace stages;
using lanes::broadcast;
using lanes::kWidth;
using lanes::Mask;
using lanes::Real;
using lanes::select;
using lanes::stored;

static_assert(kModelLanes == static_cast<std::size_t>(kWidth));

Real internalInductanceFactor(Real x) {
    const Real y = x * 0.7071067811865475;
    const Real log2z = lanes::log2(0.38691 * y);
    const Real a = lanes::powerOfTwo(1.2652 * log2z) - lanes::powerOfTwo(-0.39709 * log2z);
    const Real b = lanes::pow(1.0 + 0.25741 * a * a, 2.62343);
    const Real f = (4.0 / x) * (1.0 + 0.01209 / (1.0 + y) + 0.16476 / (1.0 + y * y * y) - 0.63523 / (1.0 + y * y));
    return f * lanes::pow(lanes::oneMinusExp(-lanes::pow(f, -1.5819)), 0.6321512105695682) * (1.0 + 0.198584 / b);
}

Real nagaoka(Real r) {
    const Mask longCoil = r <= 1.0;
    Real shortForm{}, longForm{};
    if (lanes::anyLane(longCoil)) {
        const Real u = r * r;
        longForm = (1.0 + u * (0.383901 + 0.017108 * u)) / (1.0 + 0.258952 * u) - 0.424413181578388 * r;
    }
    if (!lanes::allLanes(longCoil)) {
        const Real s = 1.0 / r;
        const Real u = s * s;
        shortForm = 0.636619772367582 * s *
                    ((lanes::log(4.0 * r) - 0.5) * (1.0 + u * (0.383901 + 0.017108 * u)) / (1.0 + 0.258952 * u) +
                     u * (0.093842 + u * (0.002029 - 0.000801 * u)));
    }
    return select(longCoil, longForm, shortForm);
}

Real skinResistancePerMetre(Real resistivity, Real wireDiameter, Real skinDepth, Real x) {
    const Real log2z = lanes::log2(0.31003 * x);
    const Real de = lanes::oneMinusExp(-x * 0.5) * skinDepth;
    const Real fit = lanes::powerOfTwo(1.82938 * log2z) - lanes::powerOfTwo(-0.99457 * log2z);
    return resistivity /
           (kPi * de * (wireDiameter - de) * (1.0 + 0.189774 * lanes::pow(1.0 + 0.272481 * fit * fit, -1.0941)));
}

Real addedPermittivity(int formType, int rods, Real wall, Real dEq, Real dOuter, Real epsForm, Real epsAmbient) {
    const double sn = std::sin(kPi / rods);
    const Real g = dEq - dOuter;
    Real a, b, p, w{};
    if (formType == 0) {
        a = g / dEq;
        b = lanes::eachLane((g - 2.0 * wall) / dEq, [](double v) { return std::fmax(0.0, v); });
        p = broadcast(0.5);
    } else if (formType <= 2) {
        w = select(wall < dEq * sn, wall, dEq * sn);
        a = broadcast(1.0);
        b = 1.0 - 0.7071067811865476 * w / dEq;
        p = rods * w / (kPi * dEq);
    } else {
        w = select(wall < (g - wall) * sn, wall, sn * g / (sn + 1.0));
        a = g / dEq;
        b = (g - 2.0 * w) / dEq;
        p = rods * 0.125 * w / (g - w);
    }
    if (formType == 2 || formType == 4) p *= select(w <= 0.010287, broadcast(0.666109), 0.06756 / lanes::sqrt(w));
    return ((lanes::pow(a, 5.6) + a * a) - (lanes::pow(b, 5.6) + b * b)) * (epsForm - epsAmbient) * p;
}

// The Newton steps of solveHelixTheta in every lane until each has ended
// as it ends there.
Real solveHelixTheta(Real theta0, Real m, Real y) {
    Real theta = theta0;
    Real result = theta0;
    Mask running = ~Mask{};  // every lane
    for (int steps = 0; steps < kMaxNewtonSteps; ++steps) {
        const Real next = m * lanes::atan2(y, theta);
        const Mask ends = running & ~(lanes::abs(next - theta) >= 1e-9);
        result = select(ends, next, result);
        running &= ~ends;
        if (!lanes::anyLane(running)) return result;
        theta = select(running, theta + (next - theta) / (1.0 + m * y / (theta * theta + y * y)), theta);
    }
    return select(running, theta, result);
}

struct Bessel {
    Real a;
    Real b;
};

template <int N>
Real horner(const double (&c)[N], Real t) {
    Real sum = broadcast(c[N - 1]);
    for (int i = N - 2; i >= 0; --i) sum = sum * t + c[i];
    return sum;
}

// besselProducts of kernels.cpp, with its coefficient tables.
using namespace bessel;

Bessel besselProducts(lanes::Single xf) {
    const Real x = __builtin_convertvector(xf, Real);
    const Mask smallI = __builtin_convertvector(xf <= 3.75f, Mask);
    const Mask smallK = __builtin_convertvector(xf < 2.0f, Mask);
    Real i0{}, i1{}, k0{}, k1{};
    if (lanes::anyLane(smallI)) {
        const Real t2 = x * x * 0.07111111111111111;
        i0 = horner(kI0Small, t2);
        i1 = x * horner(kI1Small, t2);
    }
    if (!lanes::allLanes(smallI)) {
        const Real t = 3.75 / x;
        const Real scale = lanes::exp(x) / lanes::sqrt(x);
        i0 = select(smallI, i0, horner(kI0Large, t) * scale);
        i1 = select(smallI, i1, horner(kI1Large, t) * scale);
    }
    if (lanes::anyLane(smallK)) {
        const Real h2 = x * x * 0.25;
        const Real logHalf = lanes::log(x * 0.5);
        k0 = horner(kK0Small, h2) - logHalf * i0;
        k1 = (horner(kK1Small, h2) + x * logHalf * i1) / x;
    }
    if (!lanes::allLanes(smallK)) {
        const Real u = 2.0 / x;
        const Real scale = lanes::exp(-x) / lanes::sqrt(x);
        k0 = select(smallK, k0, horner(kK0Large, u) * scale);
        k1 = select(smallK, k1, horner(kK1Large, u) * scale);
    }
    const Real p0 = i0 * k0;
    const Real p1 = i1 * k1;
    return {lanes::sqrt(p0 * p1), lanes::sqrt(p0 / p1)};
}

lanes::Complex lossyReactance(Real reactance, Real lossTangent) {
    return {stored(-lossTangent * reactance), stored(reactance)};
}

// Lanes that hold floats, as floats.
lanes::Single single(Real v) { return __builtin_convertvector(v, lanes::Single); }

}  // namespace

bool shareLanes(const CoilDesign& a, const CoilDesign& b) {
    constexpr std::size_t kVaried = offsetof(CoilDesign, leadLength);
    return std::memcmp(reinterpret_cast<const char*>(&a) + kVaried, reinterpret_cast<const char*>(&b) + kVaried,
                       sizeof(CoilDesign) - kVaried) == 0;
}

// The same two copies as evaluateCoil, picked by the same test of the
// processor (GCC's choice for arch=x86-64-v3 reads the feature bit that
// __builtin_cpu_supports("x86-64-v3") reads). Every kernel is inlined in
// either: the lanes never cross a call.
#if defined(__x86_64__) && defined(__ELF__) && defined(__GNUC__) && !defined(__clang__) && \
    defined(__OPTIMIZE__) && !defined(VELM_MODEL_BASELINE_ONLY)
__attribute__((target_clones("arch=x86-64-v3", "default"), flatten))
#elif defined(__GNUC__)
__attribute__((flatten))
#endif
void evaluateLanes(const CoilDesign* designs, const ModelContext& context, CoilResults* results) {
    ModelContext untraced = context;
    untraced.trace = nullptr;
    // Stages 1 to 4 design by design. A lane they stop takes the inputs of
    // one that goes on, so that its arithmetic stays ordinary; nothing of it
    // is written.
    FirstStages first[kWidth];
    int source[kWidth];  // the lane whose inputs each lane computes with
    int anyLive = -1;
    for (int l = 0; l < kWidth; ++l) {
        source[l] = firstStages(designs[l], untraced, results[l], first[l]) ? l : -1;
        if (source[l] >= 0 && anyLive < 0) anyLive = l;
    }
    if (anyLive < 0) return;
    for (int& from : source) from = from < 0 ? anyLive : from;
    const CoilDesign& design = designs[anyLive];  // the choices, the same in every lane
    const Tables& t = *context.tables;
    const Calibration& cal = *context.calibration;
    auto fromFirst = [&](double FirstStages::*field) {
        return lanes::fromLanes([&](int l) { return first[source[l]].*field; });
    };
    auto fromResults = [&](float CoilResults::*field) {
        return lanes::fromLanes([&](int l) { return static_cast<double>(results[source[l]].*field); });
    };
    // The record is packed: its fields are read by name, never through a
    // pointer to member, which would forget that they may be misaligned.
    auto gather = [&](auto field) {
        return lanes::fromLanes([&](int l) { return static_cast<double>(field(designs[source[l]])); });
    };
    const Real len = gather([](const CoilDesign& d) { return d.coilLength; });
    const Real diam = gather([](const CoilDesign& d) { return d.coilDiameter; });
    const Real dw = gather([](const CoilDesign& d) { return d.wireDiameter; });
    const Real wall = gather([](const CoilDesign& d) { return d.formWall; });
    const Real lead = gather([](const CoilDesign& d) { return d.leadLength; });
    const int strands = design.strands;
    const Real n = fromFirst(&FirstStages::n);
    const Real pitch = fromFirst(&FirstStages::pitch);
    const Real len2 = len * len;
    const Real rho = fromFirst(&FirstStages::rho);
    const Real conductor = fromFirst(&FirstStages::conductor);
    const Real strandingFactor = fromFirst(&FirstStages::strandingFactor);
    const Real litzDcPerMetre = fromFirst(&FirstStages::litzDcPerMetre);
    const Real dOuter = fromFirst(&FirstStages::dOuter);
    const Real f = fromResults(&CoilResults::frequencyHz);
    const Real omega = fromResults(&CoilResults::angularFrequency);
    const Real delta = fromResults(&CoilResults::skinDepth);
    const Real x = fromFirst(&FirstStages::x);

    // The library's sines and cosines, lane by lane, first: they need only
    // stages 1 to 4, and the processor runs them while the long chains of
    // arithmetic below wait on their own results.
    const bool leads = design.leadLength > 0.0f;
    Real s{}, tt{}, cosine{}, sine{};
    if (strands <= 0) {
        s = dw / pitch;
        tt = ((0.058337 * s + 0.339878) * s - 0.02901243) * s + 0.002507672;
        cosine = lanes::eachLane(kTwoPi / (1.0 + tt), [](double v) { return std::cos(v); });
    }
    if (leads) sine = lanes::eachLane(kPi * n, [](double v) { return std::sin(v); });

    // Stage 7 as far as the helix resonance.
    const int formShape = validFormShape(design.formShape);
    const Real dEq = formShape == 0 ? diam : diam * kPolygonFactor[formShape] * cal.polygonCal;
    const Real rD = dEq / len;
    const Real rL = len / dEq;
    const Real k = nagaoka(rD);
    const int dielectric = validDielectricRow(design.dielectricIndex);
    const int ambientRow = t.lowestPermittivityIndex;
    const Real epsA = broadcast(t.dielectric[ambientRow].permittivity);
    Real epsI = epsA, epsO = epsA;
    if (dielectric != ambientRow) {
        const int formType = validFormType(design.formType);
        const int rods = formShape == 0 ? validRodCount(design.rodCount) : 10 - 2 * formShape;
        const Real added = addedPermittivity(formType, rods, wall, dEq, dOuter,
                                             broadcast(t.dielectric[dielectric].permittivity), epsA);
        epsI = epsA + added;
        const Real y = lanes::pow(3.292145662013065e-08 * f * dEq * dEq / pitch, 1.1);
        epsO = 0.5 * (epsA + ((k * added + epsA) * y + 4.2 * epsA) / (y + 4.2));
    }
    const Real z = rD * kHalfPi + 0.117 * lanes::exp(-22.0 * lanes::exp(-0.75 * rL));
    const Bessel bessel = besselProducts(__builtin_convertvector(z, lanes::Single));
    const Real eh = (1.0 - bessel.a) * epsI + (1.0 + bessel.a) * epsA;
    const Real g = 0.7071067811865475 / lanes::sqrt(eh);
    const Real theta0 = g * bessel.b;
    const Real m = 1.273239544735164 * theta0;
    const Real uh = rL * rL + 1.015;
    const Real yh = (rL * 0.7071067815714798) / ((eh / (1.0 + lanes::log(rL + 1.0)) +
                                                  (epsI + epsA) / lanes::log(uh + lanes::sqrt(uh * uh - 1.0))) *
                                                 bessel.a * g);
    const Real theta = solveHelixTheta(theta0, m, yh);

    // Stage 5.
    const Real kL = internalInductanceFactor(x);
    const Real d1 = dEq - conductor * conductor / dEq;
    const Real kc = conductor * (0.009 * cal.proximityCal) / (pitch - conductor);
    const Real d2 = (d1 + kc * ((dEq - conductor) * (n - 2.0) + 2.0 * d1) / n) / (1.0 + kc);
    const Real dm = d2 + (d1 - d2) * kL;
    const Real wireLen = lanes::sqrt((kPi * dm * n) * (kPi * dm * n) + len2);

    const Real rp = pitch / dm;
    const Real logRatio = lanes::log(8.0 * dm / conductor);
    const Real gamma = 1.7635630412089605 * rp * rp + 3.437 * rp + 2.3003754019194247 -
                       0.47 * lanes::pow(1.0 / rp + 0.755, -1.44);
    const Real ga = lanes::log(kPi / (2.0 * rp) + 1.0) + 2.0 - logRatio -
                    (kL / 4.0) * lanes::sqrt(1.0 + rp * rp * 0.10132118364233798);
    const Real ratio = dm / conductor;
    const Real gb = 1.0 / gamma - (1.0 / 3.0 + logRatio) / (8.0 * ratio * ratio);
    const Real n2 = 1.0 / (n * n);
    const Real h = (n2 * (((0.000507 * n2 - 0.0011925) * n2 + 0.001984126984126984) * n2 - 0.008333333333333333) -
                    0.33084236 - lanes::log(n) / 6.0) / n +
                   0.33787706640934445;
    const Real inductance = stored(kHalfMu0 * n * dm * (k * kHalfPi * dm / pitch - (ga + gb + h)));
    const Real xL = inductance * omega;

    // Stage 6.
    Real rw, leadResistancePerMetre;
    if (strands <= 0) {
        const Real rPrime = skinResistancePerMetre(rho, dw, delta, x);
        const Real u = s / (1.0 + (1.0 - cosine) * s / n);
        const Real crowd = (1.0 + 0.05 * dm / len) * dm * k;
        const Real t1 = ((1.0 - k) * n + ((1.0 - k) * n - 1.0) * 2.0 * tt) * dm * 157.91367041742942 * s *
                        (crowd * crowd) * u / (4.0 * dm * dm + len2);
        const Real t2 = (4.0 * (n - 1.0) * tt * (2.0 - s) / n + 2.0 / (2.0 - s) - 1.0) * wireLen * k * k;
        rw = (0.88 * (t1 + t2) + 1.1105 * wireLen) * rPrime * cal.skinResistanceCal;
        const Real shortness = rL;
        const Mask shortCoil = shortness < 0.5;
        if (lanes::anyLane(shortCoil)) {
            const Real e = (0.5 - shortness) * s;
            rw = select(shortCoil, rw * (1.0 + 7.0 * e * e * e), rw);
        }
        leadResistancePerMetre = 2.0 * rPrime;
    } else {
        const Real x2 = fromResults(&CoilResults::strandSkinRatioSquared);
        const Real proximity = strands * dw * x2 / pitch;
        rw = litzDcPerMetre * wireLen * (1.0 + 0.05140418958900697 * k * proximity * proximity);
        const Real fill = strands * dw / conductor;
        leadResistancePerMetre =
            litzDcPerMetre * (2.0 + (x2 * x2) * ((2.0 - 1.4 / strands) * fill * fill + 1.0 / 3.0) * 0.0078125);
    }
    const Real rw0 = rw;
    if (design.radiationMode & 1) {
        const Real loop = kPi * f / kSpeedOfLight * dm;
        const Real term = n * loop * loop;
        rw += 197.39208802178675 * term * term;
    }
    if (design.radiationMode & 2) {
        const Real dipole = f / kSpeedOfLight * len;
        rw += 789.568352087147 * dipole * dipole;
    }
    const Real radiationResistance = stored(rw - rw0);
    const lanes::Complex coilImpedance{stored(rw), stored(xL)};

    // Stage 7, continued.
    const Real helixLen = lanes::sqrt((kPi * n * dEq) * (kPi * n * dEq) + len2);
    const Real fh = theta * 110923209.46 * cal.resonanceCal / (helixLen * strandingFactor);
    const Real xC = -39.478417604357354 * inductance * fh * fh / omega;

    // The loss tangents follow the frequency alone.
    Real tanA, tanF;
    for (int l = 0; l < kWidth; ++l) {
        const float frequency = designs[source[l]].frequency;
        if (l > 0 && frequency == designs[source[l - 1]].frequency) {
            tanA[l] = tanA[l - 1];
            tanF[l] = tanF[l - 1];
            continue;
        }
        tanA[l] = lossTangentAt(t, ambientRow, frequency);
        tanF[l] = lossTangentAt(t, dielectric, frequency);
    }
    lanes::Complex selfCapImpedance = lossyReactance(xC, tanA);
    const Mask formLoss = epsO > epsA;
    if (lanes::anyLane(formLoss)) {
        const lanes::Complex zc = lanes::parallel(lossyReactance(xC * epsO / epsA, tanA),
                                                  lossyReactance(xC * epsO / (epsO - epsA), tanF));
        selfCapImpedance.re = select(formLoss, zc.re, selfCapImpedance.re);
        selfCapImpedance.im = select(formLoss, zc.im, selfCapImpedance.im);
    }
    const lanes::Complex tankImpedance = lanes::parallel(coilImpedance, selfCapImpedance);

    // Stage 8.
    Real leadSusceptance{};
    lanes::Complex inputImpedance = tankImpedance;
    lanes::Complex leadImpedance{}, leadSinh{}, leadCosh{};
    if (leads) {
        const Real chord = diam * sine;
        const Real spacing = lanes::sqrt(chord * chord + len2);
        const Real gap = spacing - conductor;
        const Real cz = lanes::sqrt(spacing * spacing - conductor * conductor);
        const Real bTerm = (cz + gap) * 0.5 / lead;
        const Real dTerm = (cz - gap) * 0.5 / lead;
        const Real cB = lanes::sqrt(1.0 + bTerm * bTerm);
        const Real cD = lanes::sqrt(1.0 + dTerm * dTerm);
        const Real xEnd = (lead * (cB + lanes::log((cD + 1.0) / (cB + 1.0)) - cD) - gap) * kMu0Over2Pi * omega;
        const Real w = spacing / conductor;
        const Real acosh = lanes::log(w + lanes::sqrt(w * w - 1.0));
        const Real xLine = (acosh + kL / 4.0) * kMu0OverPi * omega;
        leadSusceptance = omega * kPiEpsilon0 * epsA / acosh;

        lanes::Complex z0{stored(xLine / leadSusceptance), stored(-leadResistancePerMetre / leadSusceptance)};
        lanes::Complex propagation{stored(-xLine * leadSusceptance), stored(leadResistancePerMetre * leadSusceptance)};
        z0 = lanes::complexSqrt(z0);
        propagation = lanes::complexSqrt(propagation);
        leadImpedance = z0;
        leadSinh = lanes::sinhCosh(propagation, static_cast<double>(design.leadLength));
        leadCosh = propagation;
        const lanes::Complex tanh = lanes::complexDiv(leadSinh, leadCosh);

        const lanes::Complex loaded{tankImpedance.re, stored(tankImpedance.im + xEnd)};
        const lanes::Complex num = lanes::complexMulAdd(tanh, z0, loaded);
        const lanes::Complex den = lanes::complexMulAdd(tanh, loaded, z0);
        lanes::Complex zin = lanes::complexDiv(num, den);
        zin = lanes::complexMul(zin, z0);
        zin.im = stored(zin.im + xEnd);
        inputImpedance = zin;
    }

    // Stage 9.
    const Real rin = inputImpedance.re;
    const Real xin = inputImpedance.im;
    const Mask notInductive = ~(xin > 0.0) | ~(lanes::abs(xin) < HUGE_VAL) | ~(lanes::abs(rin) < HUGE_VAL);
    const Real xs = selfCapImpedance.im;
    const Real leadShunt = leads ? lead * xs * leadSusceptance : Real{};
    const Real xc2 = xs / (1.0 - leadShunt);
    const Real modelCapacitance = stored(-1.0 / (omega * xc2));
    const lanes::Complex num{stored((xc2 - xin) * xL - xin * xc2), stored(rin * (xL + xc2))};
    const lanes::Complex den{stored(-rin), stored(xc2 - xin)};
    const lanes::Complex q = lanes::complexDiv(num, den);
    const Real modelResistance = q.re;
    const Real modelInductance = stored(q.im / omega + inductance);
    const Real effectiveInductance = stored(xin / omega);
    const Real qualityFactor = stored(xin / rin);
    const Real rlcMerit = stored(1.0 / modelResistance);

    // Every value below is a float already: one conversion of each vector,
    // then a store per lane.
    const lanes::Single inductanceF = single(inductance), radiationF = single(radiationResistance);
    const lanes::Single coilReF = single(coilImpedance.re), coilImF = single(coilImpedance.im);
    const lanes::Single selfReF = single(selfCapImpedance.re), selfImF = single(selfCapImpedance.im);
    const lanes::Single tankReF = single(tankImpedance.re), tankImF = single(tankImpedance.im);
    const lanes::Single leadReF = single(leadImpedance.re), leadImF = single(leadImpedance.im);
    const lanes::Single sinhReF = single(leadSinh.re), sinhImF = single(leadSinh.im);
    const lanes::Single coshReF = single(leadCosh.re), coshImF = single(leadCosh.im);
    const lanes::Single inputReF = single(inputImpedance.re), inputImF = single(inputImpedance.im);
    const lanes::Single capacitanceF = single(modelCapacitance), resistanceF = single(modelResistance);
    const lanes::Single modelLF = single(modelInductance), effectiveLF = single(effectiveInductance);
    const lanes::Single qF = single(qualityFactor), rlcMeritF = single(rlcMerit);
    for (int l = 0; l < kWidth; ++l) {
        if (source[l] != l) continue;  // stopped by stages 1 to 4
        CoilResults& r = results[l];
        r.coilInductance = inductanceF[l];
        r.radiationResistance = radiationF[l];
        r.coilImpedance = {coilReF[l], coilImF[l]};
        r.selfCapImpedance = {selfReF[l], selfImF[l]};
        r.tankImpedance = {tankReF[l], tankImF[l]};
        if (leads) {
            r.leadImpedance = {leadReF[l], leadImF[l]};
            r.leadSinh = {sinhReF[l], sinhImF[l]};
            r.leadCosh = {coshReF[l], coshImF[l]};
        }
        r.inputImpedance = {inputReF[l], inputImF[l]};
        if (notInductive[l]) {
            r.errorCode = kNotInductive;
            continue;
        }
        r.modelCapacitance = capacitanceF[l];
        r.modelResistance = resistanceF[l];
        r.modelInductance = modelLF[l];
        r.effectiveInductance = effectiveLF[l];
        r.qualityFactor = qF[l];
        if (context.rlcView) {
            r.optimizerInductance = r.modelInductance;
            r.optimizerMerit = rlcMeritF[l];
        } else {
            r.optimizerInductance = r.effectiveInductance;
            r.optimizerMerit = r.qualityFactor;
        }
        r.errorCode = kValid;
    }
}

}  // namespace velm
