// The coil for circuit simulators, as text: a SPICE subcircuit of the RLC
// model at the design frequency, a broadband SPICE subcircuit fitted to the
// impedance at the lead ends over a band, and a one-port Touchstone 1.1 file
// of that impedance over a frequency range, each point from a full
// evaluation. Pure: designs and results in, text out; no I/O.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "design/coil_design.h"
#include "design/tables.h"
#include "model/coil_model.h"

namespace velm {

// The subcircuit name used when none is given.
inline constexpr std::string_view kDefaultSubcircuitName = "velm_coil";

// A name SPICE reads as one word everywhere (ngspice, LTspice): a letter,
// then letters, digits and underscores, at most 64 characters; not gnd in
// any case, which ngspice reads as the ground node 0 (0 itself has no
// letter first).
bool validSubcircuitName(std::string_view name);

// The design in one or two lines of words (turns, wire, diameter, length,
// leads, form), for the comment blocks.
std::string describeDesign(const CoilDesign& design, const Tables& tables);

// .subckt NAME 1 2: the series R-L branch of modelResistance and
// modelInductance in parallel with modelCapacitance between the lead ends
// 1 and 2, after a comment block naming the design (describeDesign, and
// source when not empty, e.g. the design file), the frequency and the
// values, the impedance and Q it reproduces there and the self-resonance.
// The results must be the design's, valid (errorCode 0); the name valid.
std::string spiceSubcircuit(const CoilDesign& design, const CoilResults& results, const Tables& tables,
                            std::string_view name, std::string_view source = {});

// The broadband subcircuit: the impedance at the lead ends from fromMHz to
// toMHz (within the design bounds, fromMHz below toMHz), sampled by full
// evaluations, fitted by vector fitting (export/vector_fitting.h) and
// realised as branches of positive R, L and C in parallel between the lead
// ends, the order raised until the network's impedance is within
// kBroadbandTolerance of the model's at every point checked. The fit
// samples lie in equal ratios, kFitPointsPerDecade a decade (at least
// kFitPointsLeast), the check points kCheckPointsPerDecade a decade (at
// least kCheckPointsLeast); around each peak and dip of |Z| among the
// check points, where a resonance may lie between them, a further
// kPointsAroundExtremum of each over the two check intervals beside it.
inline constexpr double kBroadbandTolerance = 0.01;
inline constexpr int kBroadbandMaxOrder = 24;
inline constexpr int kFitPointsPerDecade = 100, kFitPointsLeast = 201;
inline constexpr int kCheckPointsPerDecade = 400, kCheckPointsLeast = 801;
inline constexpr int kPointsAroundExtremum = 200;

struct BroadbandExport {
    std::string text;            // the subcircuit, or empty
    std::int32_t errorCode = 0;  // the model's error (1 to 4) at a point of the band
    double failedMHz = 0;        // and its frequency
    bool met = false;            // the tolerance met within kBroadbandMaxOrder
    int order = 0;               // vector fitting's order written, or the best one tried
    int poles = 0;               // the network's poles
    double largestError = 0;     // its largest relative error over the check points (of Z or of R)
    double largestErrorMHz = 0;  // and where
    double impedanceError = 0, impedanceErrorMHz = 0;    // of Z alone
    double resistanceError = 0, resistanceErrorMHz = 0;  // of R alone
    std::size_t checkedPoints = 0;
};

// The subcircuit text when the tolerance is met; otherwise no text, and
// the best order's error (or the point where the model fails).
BroadbandExport broadbandSubcircuit(const CoilDesign& design, const ModelContext& context, double fromMHz,
                                    double toMHz, std::string_view name, std::string_view source = {});

// Points from a to b, evenly spaced or in equal ratios, both ends included
// (one point: a), computed as velm sweep computes its points so that both
// evaluate the same frequencies. The caller checks the range: a > 0 for
// ratios, points >= 1.
std::vector<double> sweepPoints(double from, double to, int points, bool logarithmic);

struct TouchstoneExport {
    std::string text;            // empty when a point cannot be evaluated
    std::size_t points = 0;      // the lines of data in text
    std::int32_t errorCode = 0;  // the model's error (1 to 4) at that point
    double failedMHz = 0;        // and its frequency
};

// How the Touchstone file writes each point: the parameter (S11, or Z11 or
// Y11), its pairs (real and imaginary; magnitude and angle in degrees; dB
// and angle), the reference impedance, and the version: 1.1, where Z and Y
// are written normalised to the reference impedance, or 2.0 (with its
// keywords), where they are in ohms and siemens.
struct TouchstoneOptions {
    enum class Parameter { kS, kZ, kY } parameter = Parameter::kS;
    enum class Pairs { kRi, kMa, kDb } pairs = Pairs::kRi;
    double z0 = 50;  // ohm, above 0
    int version = 1;  // 1 or 2
};

// # Hz S RI R 50 unless the options say otherwise: S11 = (Z - 50) / (Z + 50) of the impedance at the lead
// ends at each frequency, from evaluateCoil at that frequency. The
// frequencies are in MHz, as the design stores them: each is evaluated at
// its single-precision value, and that value is the one written, in Hz, as
// the shortest decimal that reads back to it. Points closer together than
// single precision tells apart fall on the same value: it is written once,
// so that the frequencies rise from line to line (points says how many
// remain). Points past the self-resonance (error 5, not inductive) keep
// their impedance, so the resonance shows as the model computes it; a
// design that cannot be built at a frequency (errors 1 to 4), or whose
// impedance is not finite, gives no text and names the point.
TouchstoneExport touchstoneOnePort(const CoilDesign& design, const ModelContext& context,
                                   std::span<const double> frequenciesMHz, std::string_view source = {},
                                   const TouchstoneOptions& options = {});

}  // namespace velm
