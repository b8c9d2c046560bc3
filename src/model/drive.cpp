#include "model/drive.h"

#include <cmath>

#include "model/constants.h"

namespace velm {

namespace {

double magnitude(Complex z) { return std::hypot(static_cast<double>(z.re), static_cast<double>(z.im)); }

}  // namespace

double leadEndVoltageForPower(const CoilResults& r, double watts) {
    return std::sqrt(watts / r.inputImpedance.re) * magnitude(r.inputImpedance);
}

double leadEndVoltageForCurrent(const CoilResults& r, double amps) { return amps * magnitude(r.inputImpedance); }

DriveLevels driveLevels(const CoilDesign& design, const CoilResults& r, double voltage) {
    DriveLevels d;
    const double z = magnitude(r.inputImpedance);
    d.voltage = voltage;
    d.current = voltage / z;
    d.power = d.current * d.current * r.inputImpedance.re;
    d.windingVoltage = voltage * magnitude(coilVoltageRatio(design, r));
    d.windingCurrent = d.windingVoltage / magnitude(r.coilImpedance);
    const double turns = r.effectiveTurns;
    d.turnVoltage = d.windingVoltage / turns;
    const double area = model::kPi * 0.25 * static_cast<double>(design.wireDiameter) * design.wireDiameter;
    d.currentDensity = (design.strands > 0 ? d.windingCurrent / design.strands : d.windingCurrent) / area;
    const double form = formLossPercent(design, r), lead = leadLossPercent(design, r),
                 radiation = radiationLossPercent(design, r);
    d.formLoss = d.power * form * 0.01;
    d.leadLoss = d.power * lead * 0.01;
    d.radiated = d.power * radiation * 0.01;
    d.wireLoss = d.power * (100.0 - form - lead - radiation) * 0.01;
    const double pitch = static_cast<double>(design.coilLength) / turns;
    d.turnGap = pitch - (design.strands > 0 ? static_cast<double>(r.wireOuterDiameter) : design.wireDiameter);
    d.gapHolds = kAirBreakdownVoltsPerMetre * d.turnGap;
    return d;
}

}  // namespace velm
