// Fitting the calibration factors (Cal.txt) to measured coils: a pure
// computation, designs and their measured impedances in, factors with their
// uncertainties and the residuals before and after out. No I/O.
//
// The residuals are the relative errors of the model's R and X at the lead
// ends at every measured point of every coil, each of weight 1, taken
// against the mean of the model's and the measured size: 2 (model -
// measured) / (|model| + |measured|), which is the ordinary relative error
// to first order and stays within -2 and 2 either way (a model resonance
// where the measured R is small weighs no more than one missed). X's is
// taken against |Z| / 10 where the mean is smaller (within the
// self-resonance, where X passes through zero and its relative error has
// no meaning), R's against |Z| / 1e6 likewise.
//
// Solver: the Levenberg-Marquardt method of Eigen's unsupported module
// (MINPACK's lmder, Debian's libeigen3-dev, header-only), on a bounded
// parameterisation: factor = 10^tanh(u), so that every factor stays within
// 0.1 and 10 and the solver itself needs no bounds. The Jacobian is taken by
// central differences in ln(factor), steps of 0.1 % (within the width of a
// measured resonance, and well above the model's single-precision
// results). resonanceCal starts where the model's self-resonance meets the
// measured one, or, where no measurement crosses it, from the best of a grid
// over its bounds: a resonance gives the residuals a narrow valley.
//
// Which factors: the ones named, or by default those the data can tell
// (defaultFactors); then every chosen factor is checked against the
// Jacobian at the start, its columns d(residual) / d ln(factor):
// - a column whose RMS is below kLeastSensitivity (a change of 10 % in the
//   factor moves R and X by under 0.01 % RMS): the data cannot tell it;
// - columns scaled to unit length whose condition number (largest over
//   smallest singular value) exceeds kMostCondition: two or more factors act
//   almost alike; the one with the largest share of the smallest singular
//   vector is left out, and the check repeats;
// and after the fit a factor whose standard deviation in ln(factor) exceeds
// ln 2 (known only within a factor of 2) is left out and the rest refitted.
// A factor left out keeps its starting value (1 unless Cal.txt says
// otherwise) and gets a note that says why.
//
// Uncertainties: covariance = s^2 (J^T J)^-1 at the solution, J in
// ln(factor), s^2 = the sum of squared residuals / (residuals - factors);
// the standard deviation of a factor is its value times that of ln(factor).
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "design/coil_design.h"
#include "design/tables.h"
#include "export/measurement.h"
#include "model/coil_model.h"

namespace velm {

// The factors in Cal.txt's order.
enum CalibrationFactor : int {
    kProximityCal,
    kSkinResistanceCal,
    kLitzDcCal,
    kResonanceCal,
    kPolygonCal,
    kCalibrationFactorCount,
};
using FactorSet = std::array<bool, kCalibrationFactorCount>;

std::string_view factorName(int factor);  // "proximityCal", ...
std::optional<int> factorByName(std::string_view name);
float& factorOf(Calibration& cal, int factor);
float factorOf(const Calibration& cal, int factor);

inline constexpr double kLeastFactor = 0.1, kGreatestFactor = 10;
inline constexpr double kLeastSensitivity = 1e-3;  // RMS of d(residual) / d ln(factor)
inline constexpr double kMostCondition = 1e3;

struct MeasuredCoil {
    CoilDesign design;
    std::span<const MeasuredPoint> points;  // rising frequencies, at least one
};

// The factors a fit takes unless told: resonanceCal when a coil's
// measurement reaches 0.8 of its self-resonance (the model's, or the
// measured one, whichever is lower) or crosses it; skinResistanceCal for
// solid and magnet wire; litzDcCal for Litz wire; polygonCal for a polygon
// form. proximityCal never (it moves the inductance of the default coil by
// some 0.02 % and the resistance hardly at all).
FactorSet defaultFactors(std::span<const MeasuredCoil> coils, const Tables& tables, const Calibration& start);

// One coil's fit: the relative errors (as the fit weighs them) of R and of
// X over its points, the median of their sizes and the worst (the largest
// in size, with its sign); the measured self-resonance (0 when none is in
// the range) and the model's (srf_hz of calc), and the model's relative
// error there (NaN without a measured one).
struct CoilResiduals {
    std::size_t points = 0;
    double rMedian = 0, rWorst = 0, xMedian = 0, xWorst = 0;
    double measuredSrf = 0, modelSrf = 0, srfError = 0;
};

struct FittedFactor {
    int factor = 0;
    double start = 1, value = 1;
    bool fitted = false;       // false: left at its start, note says why
    bool atBound = false;      // ended within 1 % of 0.1 or 10 in ln; no uncertainty
    double uncertainty = 0;    // one standard deviation of the value; NaN when not known
    double sensitivity = 0;    // RMS of its Jacobian column at the start
    std::string note;          // why it was left out, or that it is at a bound
};

struct CalibrationFit {
    // An error instead of a fit: a point where the model gives no impedance
    // at the starting factors (the coil, the frequency and the model's code).
    int errorCode = 0;
    std::size_t errorCoil = 0;
    double errorHertz = 0;

    Calibration start, fitted;
    std::vector<FittedFactor> factors;  // those chosen, in Cal.txt's order
    std::vector<CoilResiduals> before, after;
    std::size_t residuals = 0;          // two per point
    double rmsBefore = 0, rmsAfter = 0; // RMS of every residual
    int iterations = 0;                 // the solver's, over every run
    std::string solverStatus;           // how the last run ended
    bool ok() const { return errorCode == 0; }
};

// Fits the factors chosen (every true entry), starting from start; the
// others stay as start has them.
CalibrationFit fitCalibration(std::span<const MeasuredCoil> coils, const Tables& tables, const Calibration& start,
                              const FactorSet& chosen);

// One coil with the built-in calibration (every factor 1) and the factors
// its measurement can tell: what the validation page asks of a published
// measurement.
CalibrationFit fitCalibration(const CoilDesign& design, std::span<const MeasuredPoint> points, const Tables& tables);

// The resonanceCal within the bounds at which the model's self-resonance
// (srf_hz) of design is hertz, the other factors as cal has them; 0 when
// none gives it. For a measurement of the self-resonance alone (a dip
// meter's); the fit starts resonanceCal from it.
double resonanceCalForSelfResonance(const CoilDesign& design, const Tables& tables, const Calibration& cal,
                                    double hertz);

// The factors as Cal.txt holds them: the five in order, one a line.
std::string calibrationFileText(const Calibration& cal);

}  // namespace velm
