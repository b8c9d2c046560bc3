// The coil at a given RF level: what a power into its lead ends (or a
// current through them, or a voltage across them) does to it at the
// design frequency, all RMS values. Computed from a valid evaluation, once
// the voltage across the lead ends is known:
//   from a power P into the coil     V = sqrt(P |Z|^2 / R)   (P = V^2 Re(1/Z))
//   from a current I at the lead ends V = I |Z|
// with Z = R + jX the impedance at the lead ends. The winding's voltage is
// V times the leads' transfer (coilVoltageRatio; 1 without leads), its
// current that voltage over the winding's own impedance (the self-
// capacitance's branch left out, so near the self-resonance it differs
// from the current at the lead ends). The power lost in the wire, the
// leads, the form and radiated are the input power split by the model's
// loss shares (formLossPercent and the others of coil_model.h).
//
// The voltage between adjacent turns is the winding's voltage over the
// turns: the estimate for a voltage spread evenly along the winding, which
// holds well below the self-resonance. What the gap between two turns holds
// is the rule of thumb for air, 3 kV/mm, over the distance between the
// conductors: the pitch less the bare wire (insulation, where the model
// knows its build, counted as air, which understates enamel) or for Litz
// the pitch less the bundle's outer diameter.
#pragma once

#include "design/coil_design.h"
#include "model/coil_model.h"

namespace velm {

inline constexpr double kAirBreakdownVoltsPerMetre = 3e6;  // 3 kV/mm, a rule of thumb for a gap in dry air

struct DriveLevels {
    double power = 0;           // W into the lead ends
    double current = 0;         // A at the lead ends
    double voltage = 0;         // V across the lead ends
    double windingCurrent = 0;  // A in the winding
    double windingVoltage = 0;  // V across the winding
    double turnVoltage = 0;     // V between adjacent turns, windingVoltage / turns
    double currentDensity = 0;  // A/m^2: the winding's current over the conductor's area (a strand's share
                                // over a strand's area for Litz), its RMS value as if spread evenly
    double wireLoss = 0;        // W, each of the four the input power times the model's share
    double leadLoss = 0;
    double formLoss = 0;
    double radiated = 0;
    double turnGap = 0;         // m between the conductors of adjacent turns
    double gapHolds = 0;        // V that gap holds in air at kAirBreakdownVoltsPerMetre
};

double leadEndVoltageForPower(const CoilResults& r, double watts);
double leadEndVoltageForCurrent(const CoilResults& r, double amps);

// The levels with voltage across the lead ends; r is a valid evaluation of design.
DriveLevels driveLevels(const CoilDesign& design, const CoilResults& r, double voltage);

}  // namespace velm
