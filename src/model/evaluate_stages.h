// Stages 1 to 4 of the electrical model, the part of the pass that can stop
// it (errors 1 to 4), with the constants of the whole pass. Shared by
// evaluateCoil and the pass that evaluates several designs in vector lanes,
// so that both begin every design with the same code.
#pragma once

#include <cmath>

#include "model/coil_model.h"

namespace velm::stages {

constexpr double kPi = 3.14159265358979;
constexpr double kTwoPi = 6.28318530717958;
constexpr double kHalfPi = 1.570796326794895;
constexpr double kSpeedOfLight = 299792458.0;
constexpr double kTwoOverMu0 = 1591549.4300525526;
constexpr double kHalfMu0 = 6.2831853106e-07;
constexpr double kMu0Over2Pi = 2.0000000010887533e-07;
constexpr double kMu0OverPi = 4.0000000021775066e-07;
constexpr double kPiEpsilon0 = 2.7816251386197947e-11;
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

// What the later stages take from stages 1 to 4.
struct FirstStages {
    double n;  // effective turns
    double pitch;
    double rho;
    double conductor;  // conductor diameter
    double strandingFactor;
    double litzDcPerMetre;
    double dOuter;  // outside diameter
    double x;       // wire or strand diameter over skin depth
};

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
    r.angularFrequency = static_cast<float>(r.frequencyHz * kTwoPi);
    const double omega = r.angularFrequency;
    r.skinDepth = static_cast<float>(std::sqrt(kTwoOverMu0 * rho / omega));
    const double x = s.x = dw / r.skinDepth;
    if (strands > 0) {
        if (x > 1.0) {
            r.errorCode = kStrandThickerThanSkinDepth;
            return false;
        }
        r.strandSkinRatioSquared = static_cast<float>(x * x);
    }
    return true;
}

}  // namespace velm::stages
