// Where the model's figures depart from exact results and from measurement,
// as docs/validation.md shows them, turned into notes for one design. The
// page prints the same limits, so a note and the table behind it agree.
#pragma once

#include <string>
#include <vector>

#include "design/coil_design.h"
#include "model/coil_model.h"

namespace velm {

// Self-capacitance (and the SRF made from it) against Medhurst's
// measurements: the model departs below and above these length/diameter.
inline constexpr double kCapacitanceShortestCoil = 0.2;
inline constexpr double kCapacitanceLongestCoil = 20.0;
// Above this Freq/SRF the values at the terminals owe more to the
// self-capacitance than its accuracy supports.
inline constexpr double kHighestFrequencyRatio = 0.5;
// Solid and magnet wire: closer than this pitch (in wire diameters) the
// proximity losses dominate the resistance.
inline constexpr double kClosestPitch = 1.05;
// Solid and magnet wire: below this wire diameter over skin depth the model
// keeps its high-frequency proximity loss, which in a real winding fades.
inline constexpr double kLowestSkinRatio = 1.0;

// Self-resonance of coils without a former against Pettit's free coils
// (one wire, no leads): measured over the model's SRF from kFreeCoilRatioLow
// to kFreeCoilRatioHigh between these length/diameter, the span measured
// (1.678 to 8.73) rounded outward.
inline constexpr double kFreeCoilShortest = 1.65;
inline constexpr double kFreeCoilLongest = 8.75;
inline constexpr double kFreeCoilRatioLow = 1.20;
inline constexpr double kFreeCoilRatioHigh = 1.34;
// Q of close-wound solid and magnet wire against Phillips' LF coils: closer
// than kCloseWoundPitch wire diameters, with the wire between these numbers
// of skin depths thick (the span of his two coils), the model's Q is about
// kCloseWoundQShare of the measured one.
inline constexpr double kCloseWoundPitch = 1.25;
inline constexpr double kCloseWoundThinnest = 3.0;
inline constexpr double kCloseWoundThickest = 7.0;
inline constexpr double kCloseWoundQShare = 0.5;
// Inductance against coaxial round-wire rings: above this wire diameter
// over coil diameter the model's inductance lies more than 1 % below.
inline constexpr double kThickestWire = 0.075;

// The page and the sections the notes point to.
inline constexpr const char* kValidationPage = "docs/validation.md";
inline constexpr const char* kCapacitanceSection = "self-capacitance";
inline constexpr const char* kResonanceSection = "self-resonance";
inline constexpr const char* kResistanceSection = "ac-resistance";
inline constexpr const char* kInductanceSection = "thick-wire-on-a-small-form";
inline constexpr const char* kMeasuredSection = "measured-coils";

struct ValidityNote {
    const char* quantity;  // the quantity it is about, as the line begins
    const char* section;   // the section of the validation page
    std::string text;      // one line: quantity, why, and where to read more
};

// The notes for a design and its results, in a fixed order (inductance,
// self-capacitance, self-resonance, resistance, Q); none when the results
// are not valid.
std::vector<ValidityNote> validityNotes(const CoilDesign& design, const CoilResults& results);

}  // namespace velm
