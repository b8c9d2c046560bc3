// Values derived from a valid evaluation for display: self-resonance, wire
// length, the Litz strand limit and the shares of the input power lost in
// the form, the leads and radiation.
#include <cmath>

#include "model/coil_model.h"
#include "model/constants.h"

namespace velm {

namespace {

// Perimeter of the form's cross-section per unit diagonal, by formShape.
constexpr float kPerimeterPerDiagonal[4] = {3.1415927f, 3.061467f, 3.0f, 2.828427f};

// |v / z|^2 r: the power in resistance r carried by z with v across it.
double powerIn(Complex z, double resistance, Complex v) {
    Complex current;
    complexDiv(current, v, z);
    return (static_cast<double>(current.re) * current.re + static_cast<double>(current.im) * current.im) * resistance;
}

double inputPower(const CoilResults& r) { return powerIn(r.inputImpedance, r.inputImpedance.re, {1.0f, 0.0f}); }

}  // namespace

double selfResonantFrequency(const CoilResults& r) {
    return 1.0 / (model::kTwoPi * std::sqrt(static_cast<double>(r.modelInductance) * r.modelCapacitance));
}

double frequencyRatio(const CoilResults& r) { return r.frequencyHz / selfResonantFrequency(r); }

double wireLength(const CoilDesign& design, const CoilResults& r) {
    const double k = kPerimeterPerDiagonal[validFormShape(design.formShape)];
    const double around = k * design.coilDiameter * r.effectiveTurns;
    const double len = design.coilLength;
    return std::sqrt(around * around + len * len) + 2.0 * design.leadLength;
}

double strandsPerBundleLimit(const CoilResults& r) { return 4.0 / r.strandSkinRatioSquared; }

// The batch reply's forms: ω √(LC) rather than f / SRF, in long double,
// and the reply's float; batch mode has always written these bits.
float replyFrequencyRatio(const CoilResults& r) {
    const long double ratio =
        static_cast<long double>(r.angularFrequency) *
        std::sqrt(static_cast<long double>(r.modelInductance) * static_cast<long double>(r.modelCapacitance));
    return static_cast<float>(ratio);
}

float replyStrandsPerBundleLimit(const CoilResults& r) {
    return static_cast<float>(4.0L / static_cast<long double>(r.strandSkinRatioSquared));
}

Complex coilVoltageRatio(const CoilDesign& design, const CoilResults& r) {
    if (!(design.leadLength > 0.0f)) return {1.0f, 0.0f};
    Complex across;
    complexMul(across, r.leadImpedance, r.leadSinh);
    complexMulAdd(across, r.tankImpedance, r.leadCosh, across);
    Complex ratio;
    complexDiv(ratio, r.tankImpedance, across);
    return ratio;
}

double formLossPercent(const CoilDesign& design, const CoilResults& r) {
    return 100.0 * powerIn(r.selfCapImpedance, r.selfCapImpedance.re, coilVoltageRatio(design, r)) / inputPower(r);
}

double leadLossPercent(const CoilDesign& design, const CoilResults& r) {
    const double total = inputPower(r);
    const double atCoil = powerIn(r.tankImpedance, r.tankImpedance.re, coilVoltageRatio(design, r));
    return 100.0 * std::fabs(total - atCoil) / total;
}

double radiationLossPercent(const CoilDesign& design, const CoilResults& r) {
    return 100.0 * powerIn(r.coilImpedance, r.radiationResistance, coilVoltageRatio(design, r)) / inputPower(r);
}

// The three functions above with the input power and the voltage ratio
// computed once: the same operations on the same values, so the same bits.
LossPercents lossPercents(const CoilDesign& design, const CoilResults& r) {
    const double total = inputPower(r);
    const Complex ratio = coilVoltageRatio(design, r);
    const double atCoil = powerIn(r.tankImpedance, r.tankImpedance.re, ratio);
    return {100.0 * powerIn(r.selfCapImpedance, r.selfCapImpedance.re, ratio) / total,
            100.0 * std::fabs(total - atCoil) / total,
            100.0 * powerIn(r.coilImpedance, r.radiationResistance, ratio) / total};
}

}  // namespace velm
