// The comparisons of the validation page as numbers: the model evaluated on
// families of coils beside the exact results (exact_references.h) and
// Medhurst's measurements. The page (validation_page.h) formats them; the
// tests read them too.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "design/tables.h"

namespace velm::validation {

// One row of Medhurst's table: self-capacitance C = K D (pF, D in cm).
struct MedhurstPoint {
    double lengthOverDiameter = 0;
    double kPfPerCm = 0;
};
// Parses the comma-separated table (header line and '#' comments skipped).
// Throws std::runtime_error on a malformed line.
std::vector<MedhurstPoint> parseMedhurstTable(std::string_view text);

// A table of numbers in a CSV file: '#' comments and the header line
// skipped, each row exactly `columns` positive numbers. Throws
// std::runtime_error naming `what` on a malformed line.
std::vector<std::vector<double>> parseNumberTable(std::string_view text, std::size_t columns, const char* what);

// Pettit's free coils (docs/data/pettit-knight-srf.csv): one length of
// wire stretched to several lengths, the first self-resonance of each.
struct FreeCoilPoint {
    double wireLength = 0;          // m
    double wireDiameter = 0;        // m
    double coilLength = 0;          // m
    double lengthOverDiameter = 0;  // as published
    double srfHz = 0;               // measured
};
std::vector<FreeCoilPoint> parseFreeCoils(std::string_view text);

// Phillips' close-wound LF coils (docs/data/phillips-lowfer-2003.csv).
struct LfCoilPoint {
    int turns = 0;
    int gauge = 0;               // AWG
    double formDiameter = 0;     // m
    double inductance = 0;       // H, as stated
    double q = 0;                // as stated
};
std::vector<LfCoilPoint> parseLfCoils(std::string_view text);

// The published measurements the page shows.
struct MeasuredData {
    std::vector<MedhurstPoint> medhurst;
    std::vector<FreeCoilPoint> freeCoils;
    std::vector<LfCoilPoint> lfCoils;
};

// The current sheet: the model's Nagaoka coefficient beside the exact one.
struct SheetRow {
    double lengthOverDiameter = 0;
    double exact = 0;
    double model = 0;
    double relativeDifference() const { return model / exact - 1.0; }
};
struct SheetComparison {
    std::vector<SheetRow> rows;  // the tabulated ratios
    SheetRow largest;            // the largest |difference| on a fine grid
    int gridPoints = 0;
};
SheetComparison compareSheet(const Tables& tables);

// A wound coil of N turns at 3 mm pitch: the model against coaxial rings.
struct WoundCoilRow {
    int turns = 0;
    double lengthOverDiameter = 0;
    double sheetExact = 0;   // H, exact Nagaoka at the wire-centre diameter
    double rings = 0;        // H, coaxial rings
    double modelLow = 0;     // H, the model at the lowest frequency
    double modelSheet = 0;   // H, the model's own sheet term at that frequency
    double modelHigh = 0;    // H, the model at the high frequency
    double modelHighUncrowded = 0;  // H, the same without current crowding
};
std::vector<WoundCoilRow> compareWoundCoils(const Tables& tables);

// Self-capacitance and self-resonance of Medhurst's coils, as the model has
// them, in air and on a solid polystyrene rod, by increasing length/diameter.
struct CapacitanceRow {
    double lengthOverDiameter = 0;
    double medhurstPf = 0;
    double airPf = 0;
    double rodPf = 0;
    double turns = 0;
    double wireLength = 0;          // m, the unwound winding
    double quarterWaveHz = 0;       // c / (4 wire length)
    double airSrfHz = 0;            // the model's SRF in air
    double medhurstLumpedHz = 0;    // 1 / (2 pi sqrt(L C_Medhurst)), the model's L
};
std::vector<CapacitanceRow> compareSelfCapacitance(const Tables& tables, std::span<const MedhurstPoint> medhurst);
// The model's self-capacitance over diameter (pF/cm) on a fine grid of
// length/diameter, for the picture.
struct CapacitanceCurvePoint {
    double lengthOverDiameter = 0;
    double airKPfPerCm = 0;
    double rodKPfPerCm = 0;
};
std::vector<CapacitanceCurvePoint> selfCapacitanceCurve(const Tables& tables, double from, double to, int points);

// How much the effective inductance seen at the terminals owes to the
// self-capacitance as the design frequency nears the SRF: one of Medhurst's
// coils in air, with the model's self-capacitance and with it scaled.
struct SrfSensitivityRow {
    double frequencyRatio = 0;       // design frequency over the model's SRF
    double effectiveOverLow = 0;     // effective inductance over its low-frequency value
    double moreCapacitance = 0;      // the same with the self-capacitance times kCapacitanceSpread
    double lessCapacitance = 0;      // ... divided by kCapacitanceSpread
};
inline constexpr double kCapacitanceSpread = 1.5;
struct SrfSensitivity {
    double lengthOverDiameter = 0;
    double srfHz = 0;
    std::vector<SrfSensitivityRow> rows;
};
SrfSensitivity srfSensitivity(const Tables& tables, double lengthOverDiameter);

// Thick wire on a small form: N turns at a pitch of kThickWirePitch wire
// diameters on a 6 mm wire-centre diameter, the wire's diameter a share of
// the coil's, against coaxial rings, at 1 kHz.
struct ThickWireRow {
    double wireOverDiameter = 0;
    double wireDiameter = 0;     // m
    double coilLength = 0;       // m
    double rings = 0;            // H, coaxial rings, the thin-ring self-inductance
    double ringsNextTerm = 0;    // H, the same with the ring's next term in (w/a)^2
    double model = 0;            // H, the model's winding at 1 kHz
};
inline constexpr int kThickWireTurns = 6;
inline constexpr double kThickWirePitch = 1.3;
inline constexpr double kThickWireCoilDiameter = 0.006;
struct ThickWireComparison {
    std::vector<ThickWireRow> rows;
    ThickWireRow example;        // 6 turns of #18 on 6 mm, 8 mm long
    double firstBeyond = 0;      // the least wire/diameter (fine grid) where the model is > 1 % off
    double beyondPercent = 1.0;  // that departure, in per cent
};
ThickWireComparison compareThickWire(const Tables& tables);

// Pettit's coils in the model: air, no form, no leads, the turns from the
// wire length at the published length/diameter.
struct FreeCoilRow {
    FreeCoilPoint measured;
    double diameter = 0;   // m, wire centres
    double turns = 0;
    double modelSrfHz = 0;
    double resonanceCal = 0;  // what velm fit finds from the measured SRF (0: none within 0.1 to 10)
};
std::vector<FreeCoilRow> compareFreeCoils(const Tables& tables, std::span<const FreeCoilPoint> coils);

// Phillips' coils in the model at kLfFrequencyMHz: magnet wire of each
// insulation build 1 to 4, close-wound (pitch the wire's outer diameter),
// on the stated form diameter; the range the builds give.
inline constexpr double kLfFrequencyMHz = 0.18;
struct LfCoilRow {
    LfCoilPoint measured;
    double lengthLow = 0, lengthHigh = 0;          // m
    double lengthHeavy = 0;                        // m, heavy build (2)
    double inductanceLow = 0, inductanceHigh = 0;  // H
    double qLow = 0, qHigh = 0;
    double pitchRatio = 0;                         // pitch over bare wire, the largest of the builds
    double skinRatio = 0;                          // bare wire over skin depth
    // What velm fit finds from the measured L and Q at kLfFrequencyMHz (R
    // and X of one point), over the builds: skinResistanceCal.
    double skinCalLow = 0, skinCalHigh = 0;
};
std::vector<LfCoilRow> compareLfCoils(const Tables& tables, std::span<const LfCoilPoint> coils);

// AC over DC resistance of 1 mm copper against d / skin depth.
struct ResistanceRow {
    double x = 0;              // wire diameter over skin depth, as the model has it
    double frequencyHz = 0;
    double exactWire = 0;      // straight round wire, Bessel functions
    double modelWire = 0;      // the model's skin factor of one wire
    double coilWide = 0;       // R_w / R_dc of the winding at pitch 3 d
    double coilClose = 0;      // the same at pitch 1.05 d
};
std::vector<ResistanceRow> compareResistance(const Tables& tables);

}  // namespace velm::validation
