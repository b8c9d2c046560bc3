// The coil as the inductor of a parallel tank: a capacitor across its lead
// ends. The tank resonates where its admittance is real:
//   Im(Y_coil(f)) + 2 pi f C = 0,   Y_coil = 1 / Z(f)
// with Z(f) the full model's impedance at the lead ends, so the
// self-capacitance, the leads and the losses are in it. At the design
// frequency that gives C = X / (omega |Z|^2) at once (Z = R + jX); at a
// given C the frequency is found by bisection, every step a full
// evaluation of the coil at a frequency (tankResonance).
//
// At resonance, with the capacitor's Q (its conductance omega C / Qc, the
// stray capacitance taken as lossless):
//   tank Q      B / G, B = omega (C + stray) = -Im(Y_coil), G = Re(Y_coil) + omega C / Qc
//               (1/Qt = 1/Qcoil + 1/Qc when there is no stray capacitance; Qcoil = X / R)
//   bandwidth   f / Qt, between the half-power points
//   impedance   1 / G, real at resonance
#pragma once

#include <optional>

#include "design/coil_design.h"
#include "model/coil_model.h"

namespace velm {

// The capacitance across the lead ends (all of it, stray included) that
// resonates the coil at the frequency of r, a valid evaluation whose
// reactance is positive (below the self-resonance): X / (omega |Z|^2).
double resonatingCapacitance(const CoilResults& r);

// The coil at the frequency where it resonates with capacitance across its
// lead ends.
struct TankResonance {
    bool found = false;
    CoilDesign design{};    // the design at that frequency (found), or where the search ended
    CoilResults results{};  // its evaluation
    int evaluations = 0;
};
// The resonance nearest the design frequency, searched from the design's
// own frequency outwards; not found when none lies between a tenth and ten
// times it, or when the coil cannot be built on the way (an error other
// than 5, whose evaluation is returned: above its self-resonance the coil
// is capacitive, which counts as past the root). The frequency, a float in
// MHz as the record holds it, is found to adjacent floats.
TankResonance tankResonance(const CoilDesign& design, const ModelContext& context, double capacitance);

struct TankFigures {
    double q = 0;          // the tank's Q
    double bandwidth = 0;  // Hz
    double impedance = 0;  // ohm, at resonance
    double conductance = 0;  // S, the tank's at resonance (1 / impedance)
};
// At a resonance r (a valid evaluation where the capacitance resonates the
// coil), with the capacitor's part of it and its Q (none: lossless).
TankFigures tankFigures(const CoilResults& r, double capacitor, double stray, std::optional<double> capacitorQ);

}  // namespace velm
