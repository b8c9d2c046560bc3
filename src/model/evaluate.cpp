// evaluateCoil: one pass of closed-form approximations from a design to every
// result, in nine stages. Map of this file:
//   1  effective turns and pitch (error 2)
//   2  wire diameters, with the Litz bundle interpolation
//   3  overlap and radius checks (errors 1 and 3)
//   4  frequency, skin depth (error 4 for Litz)
//   5  internal-inductance factor, diameters, Nagaoka coefficient, inductance
//   6  winding resistance (skin, proximity, short coil; Litz), radiation
//   7  form permittivity, helix resonance, lossy self-capacitance, tank
//   8  the leads as a lossy two-wire line, input impedance
//   9  inductive check (error 5), values seen from the leads, RLC model
// Stage 7 as far as the helix resonance runs between stages 4 and 5: it needs
// neither, and its serial Newton steps then overlap their arithmetic.
// Quantities that CoilResults stores are rounded to float32 when written and
// later stages read the stored value; everything else stays in double.
#include <cmath>

#include "model/coil_model.h"
#include "model/evaluate_stages.h"

namespace velm {

namespace {

using namespace stages;

// Internal inductance of a round wire relative to its DC value, for the ratio
// x of diameter to skin depth: 1 as x -> 0, tending to 4/x for large x.
double internalInductanceFactor(double x) {
    const double y = x * 0.7071067811865475;
    // Both powers of z share one logarithm: x^y is 2^(y log2 x) throughout.
    const double log2z = elementary::log2(0.38691 * y);
    const double a = powerOfTwo(1.2652 * log2z) - powerOfTwo(-0.39709 * log2z);
    const double b = velm::pow(1.0 + 0.25741 * a * a, 2.62343);
    const double f = (4.0 / x) * (1.0 + 0.01209 / (1.0 + y) + 0.16476 / (1.0 + y * y * y) - 0.63523 / (1.0 + y * y));
    return f * velm::pow(1.0 - velm::exp(-velm::pow(f, -1.5819)), 0.6321512105695682) * (1.0 + 0.198584 / b);
}

// Lundin's closed form of the Nagaoka coefficient, r = diameter / length.
double nagaoka(double r) {
    if (r <= 1.0) {
        const double u = r * r;
        return (1.0 + u * (0.383901 + 0.017108 * u)) / (1.0 + 0.258952 * u) - 0.424413181578388 * r;
    }
    const double s = 1.0 / r;
    const double u = s * s;
    return 0.636619772367582 * s *
           ((elementary::log(4.0 * r) - 0.5) * (1.0 + u * (0.383901 + 0.017108 * u)) / (1.0 + 0.258952 * u) +
            u * (0.093842 + u * (0.002029 - 0.000801 * u)));
}

// Skin-effect resistance per metre of an isolated round wire.
double skinResistancePerMetre(double resistivity, double wireDiameter, double skinDepth, double x) {
    const double log2z = elementary::log2(0.31003 * x);
    const double de = (1.0 - velm::exp(-x * 0.5)) * skinDepth;
    const double fit = powerOfTwo(1.82938 * log2z) - powerOfTwo(-0.99457 * log2z);
    return resistivity /
           (kPi * de * (wireDiameter - de) * (1.0 + 0.189774 * velm::pow(1.0 + 0.272481 * fit * fit, -1.0941)));
}

// Permittivity that the form adds to the field region, by the form type.
double addedPermittivity(const CoilDesign& design, int formShape, double dEq, double dOuter, double epsForm,
                         double epsAmbient) {
    const int formType = validFormType(design.formType);
    const double wall = design.formWall;
    const int rods = formShape == 0 ? validRodCount(design.rodCount) : 10 - 2 * formShape;
    const double sn = std::sin(kPi / rods);
    const double g = dEq - dOuter;  // circle on which the wire rests
    double a, b, p, w = 0.0;
    if (formType == 0) {
        a = g / dEq;
        b = std::fmax(0.0, (g - 2.0 * wall) / dEq);
        p = 0.5;
    } else if (formType <= 2) {
        w = wall < dEq * sn ? wall : dEq * sn;
        a = 1.0;
        b = 1.0 - 0.7071067811865476 * w / dEq;
        p = rods * w / (kPi * dEq);
    } else {
        w = wall < (g - wall) * sn ? wall : sn * g / (sn + 1.0);
        a = g / dEq;
        b = (g - 2.0 * w) / dEq;
        p = rods * 0.125 * w / (g - w);
    }
    if (formType == 2 || formType == 4) p *= w <= 0.010287 ? 0.666109 : 0.06756 / std::sqrt(w);
    return ((velm::pow(a, 5.6) + a * a) - (velm::pow(b, 5.6) + b * b)) * (epsForm - epsAmbient) * p;
}

// The helix resonance parameter theta from theta = M atan2(Y, theta), by
// Newton's method from theta0. A step whose change compares false with 1e-9
// (NaN included) ends it; the step count is capped.
double solveHelixTheta(double theta0, double m, double y, int& steps) {
    double theta = theta0;
    for (steps = 0; steps < kMaxNewtonSteps; ++steps) {
        const double next = m * elementary::atan2(y, theta);
        if (!(std::fabs(next - theta) >= 1e-9)) return next;
        theta += (next - theta) / (1.0 + m * y / (theta * theta + y * y));
    }
    return theta;
}

Complex lossyReactance(double reactance, double lossTangent) {
    return {static_cast<float>(-lossTangent * reactance), static_cast<float>(reactance)};
}

// The whole pass, compiled into each copy below.
[[gnu::always_inline]] inline void evaluatePass(const CoilDesign& design, const ModelContext& context,
                                                CoilResults& r) {
    FirstStages first;
    if (!firstStages(design, context, r, first)) return;
    const Tables& t = *context.tables;
    const Calibration& cal = *context.calibration;
    const double len = design.coilLength;
    const double diam = design.coilDiameter;
    const double dw = design.wireDiameter;
    const int strands = design.strands;
    const double n = first.n;
    const double pitch = first.pitch;
    const double len2 = len * len;
    const double rho = first.rho;
    const double conductor = first.conductor;
    const double strandingFactor = first.strandingFactor;
    const double litzDcPerMetre = first.litzDcPerMetre;
    const double dOuter = first.dOuter;
    const double f = r.frequencyHz;
    const double omega = r.angularFrequency;
    const double delta = r.skinDepth;
    const double x = first.x;

    // Stage 7 first, as far as the helix resonance: it needs only the form and
    // the frequency, and its Newton steps are a long serial chain that the
    // processor can overlap with the arithmetic of stages 5 and 6.
    const int formShape = validFormShape(design.formShape);
    const double dEq = formShape == 0 ? diam : diam * kPolygonFactor[formShape] * cal.polygonCal;
    // The shape ratios, each formed once: diameter over length and back.
    const double rD = dEq / len;
    const double rL = len / dEq;
    const double k = nagaoka(rD);
    const int dielectric = validDielectricRow(design.dielectricIndex);
    const int ambientRow = t.lowestPermittivityIndex;
    const double epsA = t.dielectric[ambientRow].permittivity;
    double epsI = epsA, epsO = epsA;
    if (dielectric != ambientRow) {
        const double added =
            addedPermittivity(design, formShape, dEq, dOuter, t.dielectric[dielectric].permittivity, epsA);
        epsI = epsA + added;
        const double y = velm::pow(3.292145662013065e-08 * f * dEq * dEq / pitch, 1.1);
        epsO = 0.5 * (epsA + ((k * added + epsA) * y + 4.2 * epsA) / (y + 4.2));
    }
    const double z = rD * kHalfPi + 0.117 * velm::exp(-22.0 * velm::exp(-0.75 * rL));
    const BesselProducts bessel = besselProducts(static_cast<float>(z));
    const double eh = (1.0 - bessel.a) * epsI + (1.0 + bessel.a) * epsA;
    const double g = 0.7071067811865475 / std::sqrt(eh);
    const double theta0 = g * bessel.b;
    const double m = 1.273239544735164 * theta0;
    const double uh = rL * rL + 1.015;
    const double yh =
        (rL * 0.7071067815714798) / ((eh / (1.0 + elementary::log(rL + 1.0)) +
                                      (epsI + epsA) / elementary::log(uh + std::sqrt(uh * uh - 1.0))) *
                                     bessel.a * g);
    int newtonSteps = 0;
    const double theta = solveHelixTheta(theta0, m, yh, newtonSteps);

    // Stage 5: internal inductance, current diameter, Nagaoka, inductance.
    const double kL = internalInductanceFactor(x);
    const double d1 = dEq - conductor * conductor / dEq;
    const double kc = conductor * (0.009 * cal.proximityCal) / (pitch - conductor);
    const double d2 = (d1 + kc * ((dEq - conductor) * (n - 2.0) + 2.0 * d1) / n) / (1.0 + kc);
    const double dm = d2 + (d1 - d2) * kL;
    const double wireLen = std::sqrt((kPi * dm * n) * (kPi * dm * n) + len2);

    const double rp = pitch / dm;
    const double logRatio = elementary::log(8.0 * dm / conductor);
    const double gamma = 1.7635630412089605 * rp * rp + 3.437 * rp + 2.3003754019194247 -
                         0.47 * velm::pow(1.0 / rp + 0.755, -1.44);
    const double ga = elementary::log(kPi / (2.0 * rp) + 1.0) + 2.0 - logRatio -
                      (kL / 4.0) * std::sqrt(1.0 + rp * rp * 0.10132118364233798);
    const double ratio = dm / conductor;
    const double gb = 1.0 / gamma - (1.0 / 3.0 + logRatio) / (8.0 * ratio * ratio);
    const double n2 = 1.0 / (n * n);
    const double h = (n2 * (((0.000507 * n2 - 0.0011925) * n2 + 0.001984126984126984) * n2 - 0.008333333333333333) -
                      0.33084236 - elementary::log(n) / 6.0) / n +
                     0.33787706640934445;
    r.coilInductance = static_cast<float>(kHalfMu0 * n * dm * (k * kHalfPi * dm / pitch - (ga + gb + h)));
    const double inductance = r.coilInductance;
    const double xL = inductance * omega;

    // Stage 6: winding resistance and the lead pair's resistance per metre.
    double rw, leadResistancePerMetre;
    if (strands <= 0) {
        const double rPrime = skinResistancePerMetre(rho, dw, delta, x);
        const double s = dw / pitch;
        const double tt = ((0.058337 * s + 0.339878) * s - 0.02901243) * s + 0.002507672;
        const double u = s / (1.0 + (1.0 - std::cos(kTwoPi / (1.0 + tt))) * s / n);
        const double crowd = (1.0 + 0.05 * dm / len) * dm * k;
        const double t1 = ((1.0 - k) * n + ((1.0 - k) * n - 1.0) * 2.0 * tt) * dm * 157.91367041742942 * s *
                          (crowd * crowd) * u / (4.0 * dm * dm + len2);
        const double t2 = (4.0 * (n - 1.0) * tt * (2.0 - s) / n + 2.0 / (2.0 - s) - 1.0) * wireLen * k * k;
        rw = (0.88 * (t1 + t2) + 1.1105 * wireLen) * rPrime * cal.skinResistanceCal;
        const double shortness = rL;
        if (shortness < 0.5) {
            const double e = (0.5 - shortness) * s;
            rw *= 1.0 + 7.0 * e * e * e;
        }
        leadResistancePerMetre = 2.0 * rPrime;
    } else {
        const double x2 = r.strandSkinRatioSquared;
        const double proximity = strands * dw * x2 / pitch;
        rw = litzDcPerMetre * wireLen * (1.0 + 0.05140418958900697 * k * proximity * proximity);
        const double fill = strands * dw / conductor;
        leadResistancePerMetre =
            litzDcPerMetre * (2.0 + (x2 * x2) * ((2.0 - 1.4 / strands) * fill * fill + 1.0 / 3.0) * 0.0078125);
    }
    const double rw0 = rw;
    if (design.radiationMode & 1) {
        const double loop = kPi * f / kSpeedOfLight * dm;
        const double term = n * loop * loop;
        rw += 197.39208802178675 * term * term;
    }
    if (design.radiationMode & 2) {
        const double dipole = f / kSpeedOfLight * len;
        rw += 789.568352087147 * dipole * dipole;
    }
    r.radiationResistance = static_cast<float>(rw - rw0);
    r.coilImpedance = {static_cast<float>(rw), static_cast<float>(xL)};

    // Stage 7, continued: self-capacitance from the helix resonance.
    const double helixLen = std::sqrt((kPi * n * dEq) * (kPi * n * dEq) + len2);
    const double fh = theta * 110923209.46 * cal.resonanceCal / (helixLen * strandingFactor);
    const double xC = -39.478417604357354 * inductance * fh * fh / omega;
    if (ModelTrace* trace = context.trace) {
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

    const double tanA = lossTangentAt(t, ambientRow, design.frequency);
    if (epsO > epsA) {
        const double tanF = lossTangentAt(t, dielectric, design.frequency);
        Complex zc = lossyReactance(xC * epsO / epsA, tanA);
        parallel(zc, lossyReactance(xC * epsO / (epsO - epsA), tanF));
        r.selfCapImpedance = zc;
    } else {
        r.selfCapImpedance = lossyReactance(xC, tanA);
    }
    Complex tank = r.coilImpedance;
    parallel(tank, r.selfCapImpedance);
    r.tankImpedance = tank;

    // Stage 8: the two leads as a lossy two-wire line with end corrections.
    const double lead = design.leadLength;
    double leadSusceptance = 0.0;
    if (!(lead > 0.0)) {
        r.inputImpedance = r.tankImpedance;
    } else {
        const double chord = diam * std::sin(kPi * n);
        const double spacing = std::sqrt(chord * chord + len2);
        if (context.trace) context.trace->leadSpacing = spacing;
        const double gap = spacing - conductor;
        const double cz = std::sqrt(spacing * spacing - conductor * conductor);
        const double bTerm = (cz + gap) * 0.5 / lead;
        const double dTerm = (cz - gap) * 0.5 / lead;
        const double cB = std::sqrt(1.0 + bTerm * bTerm);
        const double cD = std::sqrt(1.0 + dTerm * dTerm);
        const double xEnd = (lead * (cB + elementary::log((cD + 1.0) / (cB + 1.0)) - cD) - gap) * kMu0Over2Pi * omega;
        const double w = spacing / conductor;
        const double acosh = elementary::log(w + std::sqrt(w * w - 1.0));
        const double xLine = (acosh + kL / 4.0) * kMu0OverPi * omega;
        leadSusceptance = omega * kPiEpsilon0 * epsA / acosh;

        Complex z0{static_cast<float>(xLine / leadSusceptance),
                   static_cast<float>(-leadResistancePerMetre / leadSusceptance)};
        Complex propagation{static_cast<float>(-xLine * leadSusceptance),
                            static_cast<float>(leadResistancePerMetre * leadSusceptance)};
        complexSqrt(z0);
        complexSqrt(propagation);
        r.leadImpedance = z0;
        r.leadSinh = sinhCosh(propagation, lead);
        r.leadCosh = propagation;
        Complex tanh;
        complexDiv(tanh, r.leadSinh, r.leadCosh);

        const Complex loaded{r.tankImpedance.re, static_cast<float>(r.tankImpedance.im + xEnd)};
        Complex num, den, zin;
        complexMulAdd(num, tanh, z0, loaded);
        complexMulAdd(den, tanh, loaded, z0);
        complexDiv(zin, num, den);
        complexMul(zin, zin, z0);
        zin.im = static_cast<float>(zin.im + xEnd);
        r.inputImpedance = zin;
    }

    // Stage 9: inductive check, then the values seen from the lead ends.
    const double rin = r.inputImpedance.re;
    const double xin = r.inputImpedance.im;
    if (!(xin > 0.0) || !std::isfinite(xin) || !std::isfinite(rin)) {
        r.errorCode = kNotInductive;
        return;
    }
    const double xs = r.selfCapImpedance.im;
    const double leadShunt = lead > 0.0 ? lead * xs * leadSusceptance : 0.0;
    const double xc2 = xs / (1.0 - leadShunt);
    r.modelCapacitance = static_cast<float>(-1.0 / (omega * xc2));
    const Complex num{static_cast<float>((xc2 - xin) * xL - xin * xc2), static_cast<float>(rin * (xL + xc2))};
    const Complex den{static_cast<float>(-rin), static_cast<float>(xc2 - xin)};
    Complex q;
    complexDiv(q, num, den);
    r.modelResistance = q.re;
    r.modelInductance = static_cast<float>(q.im / omega + inductance);
    r.effectiveInductance = static_cast<float>(xin / omega);
    r.qualityFactor = static_cast<float>(xin / rin);
    if (context.rlcView) {
        r.optimizerInductance = r.modelInductance;
        r.optimizerMerit = static_cast<float>(1.0 / r.modelResistance);
    } else {
        r.optimizerInductance = r.effectiveInductance;
        r.optimizerMerit = r.qualityFactor;
    }
    r.errorCode = kValid;
}

// Two copies of the whole pass, one picked once when the program loads: one
// for the baseline instruction set and one for x86-64-v3 (AVX2 and fused
// multiply-add), with every kernel inlined so that it takes the copy's
// instruction set. The model is compiled with -ffp-contract=off, so neither
// copy fuses a multiplication and an addition that the source writes apart:
// every operation rounds as written, and the two copies give the same bits
// for every design, in range or not (tests/app calls both in one process and
// compares). Fused, they differed wherever a difference cancels, as the
// leads' end correction of a very long coil does, and there even in the
// error code. Unfused, the single pass takes about the same time in either
// copy; what the v3 copy keeps is AVX2 for the vector lanes
// (evaluate_lanes.cpp, in two copies too), about a third of the baseline's
// time per design there. GCC builds both when it optimises; clang, an
// unoptimised build (which inlines nothing, so the vector lanes would cross
// calls between the two instruction sets) and a build with
// VELM_MODEL_BASELINE_ONLY, only the baseline copy.
#if defined(__x86_64__) && defined(__ELF__) && defined(__GNUC__) && !defined(__clang__) && \
    defined(__OPTIMIZE__) && !defined(VELM_MODEL_BASELINE_ONLY)
#define VELM_MODEL_TWO_COPIES 1
#endif

#if defined(VELM_MODEL_TWO_COPIES)
#define VELM_MODEL_COPY_ATTRIBUTES __attribute__((flatten))
#else
#define VELM_MODEL_COPY_ATTRIBUTES
#endif

VELM_MODEL_COPY_ATTRIBUTES void evaluateBaseline(const CoilDesign& design, const ModelContext& context,
                                                 CoilResults& r) {
    evaluatePass(design, context, r);
}

#if defined(VELM_MODEL_TWO_COPIES)
__attribute__((target("arch=x86-64-v3"), flatten)) void evaluateX86_64_v3(const CoilDesign& design,
                                                                           const ModelContext& context,
                                                                           CoilResults& r) {
    evaluatePass(design, context, r);
}

bool runsX86_64_v3() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("x86-64-v3");
}

// The load-time choice (an ELF indirect function): it runs before the
// program's constructors, so it initialises the processor model itself.
extern "C" {
static EvaluateCoilFunction* velmChooseEvaluateCoil() {
    return runsX86_64_v3() ? evaluateX86_64_v3 : evaluateBaseline;
}
}
#endif

}  // namespace

#if defined(VELM_MODEL_TWO_COPIES)
void evaluateCoil(const CoilDesign& design, const ModelContext& context, CoilResults& r)
    __attribute__((ifunc("velmChooseEvaluateCoil")));
#else
void evaluateCoil(const CoilDesign& design, const ModelContext& context, CoilResults& r) {
    evaluateBaseline(design, context, r);
}
#endif

ModelCopies modelCopies() {
#if defined(VELM_MODEL_TWO_COPIES)
    return {evaluateBaseline, runsX86_64_v3() ? evaluateX86_64_v3 : nullptr};
#else
    return {evaluateBaseline, nullptr};
#endif
}

std::int32_t earlyErrorCode(const CoilDesign& design, const ModelContext& context) {
    ModelContext untraced = context;
    untraced.trace = nullptr;
    CoilResults scratch;
    FirstStages first;
    return firstStages(design, untraced, scratch, first) ? kValid : scratch.errorCode;
}

}  // namespace velm
