// The electrical model: one pass from a CoilDesign to every result the
// program shows. evaluateCoil allocates nothing and keeps no state beyond the
// results it writes.
#pragma once

#include <cstdint>

#include "design/coil_design.h"
#include "design/tables.h"
#include "model/kernels.h"

namespace velm {

enum ErrorCode : std::int32_t {
    kValid = 0,
    kTurnsOverlap = 1,
    kFewerThanTwoTurns = 2,
    kWireThickerThanRadius = 3,
    kStrandThickerThanSkinDepth = 4,
    kNotInductive = 5,
};

struct CoilResults {
    std::int32_t errorCode = 0;
    float effectiveTurns = 0;
    float wireOuterDiameter = 0;
    float frequencyHz = 0;
    float angularFrequency = 0;
    float skinDepth = 0;
    float strandSkinRatioSquared = 0;  // Litz only
    float coilInductance = 0;
    float radiationResistance = 0;
    Complex coilImpedance;
    Complex selfCapImpedance;
    Complex tankImpedance;
    Complex leadImpedance;  // written only with leads
    Complex leadCosh;       // written only with leads
    Complex leadSinh;       // written only with leads
    Complex inputImpedance;
    float effectiveInductance = 0;  // valid only when errorCode is 0, as are the rest
    float qualityFactor = 0;
    float modelResistance = 0;
    float modelInductance = 0;
    float modelCapacitance = 0;
    float optimizerInductance = 0;
    float optimizerMerit = 0;
};

struct Calibration {
    float proximityCal = 1.0f;
    float skinResistanceCal = 1.0f;
    float litzDcCal = 1.0f;
    float resonanceCal = 1.0f;
    float polygonCal = 1.0f;
};

// Everything an evaluation reads besides the design.
struct ModelContext {
    const Tables* tables;
    const Calibration* calibration;
    bool rlcView;
};

void evaluateCoil(const CoilDesign& design, const ModelContext& context, CoilResults& results);

// Values derived from a valid result for display; none is stored.
double selfResonantFrequency(const CoilResults& r);  // Hz, coil plus leads
double frequencyRatio(const CoilResults& r);
double wireLength(const CoilDesign& design, const CoilResults& r);  // m, both leads included
double strandsPerBundleLimit(const CoilResults& r);
Complex coilVoltageRatio(const CoilDesign& design, const CoilResults& r);
double formLossPercent(const CoilDesign& design, const CoilResults& r);
double leadLossPercent(const CoilDesign& design, const CoilResults& r);
double radiationLossPercent(const CoilDesign& design, const CoilResults& r);

}  // namespace velm
