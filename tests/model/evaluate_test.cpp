#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "model/coil_model.h"
#include "support/test_support.h"

namespace velm {
namespace {

using test::builtInTables;
using test::evaluate;

// Pairs the public results with the intermediate values of the same pass, so a test can check a
// step that the results do not expose.
struct Traced {
    CoilResults results;
    ModelTrace trace;
};

// The fourth context member points into the local record, which is zeroed first, so a value not
// written by an early stop reads as zero. The context holds only the address of cal; a defaulted
// temporary lives long enough because the context is used within this call.
Traced evaluateTraced(const CoilDesign& design, const Calibration& cal = Calibration{}) {
    Traced out{};
    evaluateCoil(design, ModelContext{&builtInTables(), &cal, false, &out.trace}, out.results);
    return out;
}

// Every figure quoted for the default design (14 MHz, 19 turns of gauge 12
// annealed copper, 2 by 4 inches on PVC, 1-inch leads), each to the digits
// it is quoted with.
TEST(DefaultDesignTest, ReproducesEveryQuotedFigure) {
    const CoilDesign d = defaultDesign();
    const Traced t = evaluateTraced(d);
    const CoilResults& r = t.results;
    ASSERT_EQ(r.errorCode, kValid);
    // The tolerance is half a unit of the last quoted digit, in the scaled unit of the name. For
    // example, K quoted as 0.818 accepts 0.8175 to 0.8185, and Q quoted as 740 accepts 739.5 to
    // 740.5.
    struct Figure {
        const char* name;
        double actual, expected, tolerance;
    } figures[] = {
        {"K", t.trace.nagaoka, 0.818, 0.0005},
        {"D_m mm", t.trace.currentDiameter * 1e3, 50.7, 0.05},
        {"L uH", r.coilInductance * 1e6, 7.29, 0.005},
        {"skin depth um", r.skinDepth * 1e6, 17.7, 0.05},
        {"R_w ohm", r.coilImpedance.re, 0.704, 0.0005},
        {"wire length m", wireLength(d, r), 3.08, 0.005},
        {"eps_o", t.trace.epsilonOuter, 1.01, 0.005},
        {"eps_i", t.trace.epsilonInner, 1.62, 0.005},
        {"theta", t.trace.theta, 0.971, 0.0005},
        {"f_h MHz", t.trace.helixResonance * 1e-6, 35.5, 0.05},
        {"X_C ohm", t.trace.selfCapReactance, -4124, 0.5},
        {"R_in ohm", r.inputImpedance.re, 1.04, 0.005},
        {"X_in ohm", r.inputImpedance.im, 770, 0.5},
        {"effective L uH", r.effectiveInductance * 1e6, 8.75, 0.005},
        {"Q", r.qualityFactor, 740, 0.5},
        {"model R ohm", r.modelResistance, 0.726, 0.0005},
        {"model L uH", r.modelInductance * 1e6, 7.31, 0.005},
        {"model C pF", r.modelCapacitance * 1e12, 2.91, 0.005},
        {"SRF MHz", selfResonantFrequency(r) * 1e-6, 34.5, 0.05},
        {"Freq/SRF", frequencyRatio(r), 0.41, 0.005},
        {"form loss %", formLossPercent(d, r), 2, 0.5},
        {"lead loss %", leadLossPercent(d, r), 1, 0.5},
    };
    for (const Figure& f : figures) EXPECT_NEAR(f.actual, f.expected, f.tolerance) << f.name;
    // Pins the iteration count as well as the outcome, so a changed starting value or stopping
    // rule shows up even when the figures still round the same.
    EXPECT_EQ(t.trace.newtonSteps, 3);
    // With the RLC view off, the optimizer pair holds the effective inductance and Q, bit for bit.
    EXPECT_EQ(r.optimizerInductance, r.effectiveInductance);
    EXPECT_EQ(r.optimizerMerit, r.qualityFactor);
    // The winding is an unrolled helix: a right triangle with the turns' circumference on one side
    // and the coil length on the other, plus two leads. Here that is sqrt(3.032^2 + 0.1016^2) +
    // 0.0508, about 3.085 m. The float constants are widened before multiplying, so the reference
    // follows the model's double arithmetic.
    EXPECT_DOUBLE_EQ(wireLength(d, r), std::sqrt(std::pow(static_cast<double>(3.1415927f) * 0.0508f * 19.0, 2) + std::pow(0.1016f, 2.0)) +
                                           2 * static_cast<double>(0.0254f));
}

// Modes 1 and 2 each add one part of the radiation resistance and mode 3 adds both, which is why
// the two parts must sum to the mode 3 value.
TEST(DefaultDesignTest, RadiationLowersQOnlyWhenSwitchedOn) {
    CoilDesign d = defaultDesign();
    EXPECT_EQ(evaluate(d).radiationResistance, 0.0f);
    d.radiationMode = 3;
    const CoilResults r = evaluate(d);
    ASSERT_EQ(r.errorCode, kValid);
    EXPECT_NEAR(r.radiationResistance, 0.018, 0.0005);
    EXPECT_NEAR(r.qualityFactor, 723, 0.5);
    d.radiationMode = 1;
    const float loop = evaluate(d).radiationResistance;
    d.radiationMode = 2;
    const float dipole = evaluate(d).radiationResistance;
    EXPECT_GT(loop, 0.0f);
    EXPECT_GT(dipole, 0.0f);
    // The three values are rounded to float separately, so the sum is compared with a small margin
    // and not for equality.
    EXPECT_NEAR(loop + dipole, r.radiationResistance, 1e-7);
    EXPECT_GT(radiationLossPercent(d, evaluate(d)), 0.0);
}

// The merit becomes the reciprocal of the model resistance, so a higher merit still means lower
// loss. The division is done in double and then rounded to float, and exact equality relies on
// that order.
TEST(DefaultDesignTest, RlcViewMakesTheOptimizerHoldTheModelValues) {
    const CoilResults r = evaluate(defaultDesign(), true);
    EXPECT_EQ(r.optimizerInductance, r.modelInductance);
    EXPECT_EQ(r.optimizerMerit, static_cast<float>(1.0 / r.modelResistance));
}

// Each design breaks several rules at once, so the returned code shows which check comes first.
TEST(ErrorCodeTest, CheckedInTheOrderTwoOneThreeFourFive) {
    CoilDesign d = defaultDesign();
    d.turns = 1.99f;
    d.wireDiameter = 0.05f;  // would overlap and exceed the radius too
    EXPECT_EQ(evaluate(d).errorCode, kFewerThanTwoTurns);
    // The wire stays at 0.05 m, beyond the 0.0254 m radius, so going from 1.99 to 2.0 turns is the
    // only change. Two turns is the inclusive minimum.
    d.turns = 2.0f;
    EXPECT_EQ(evaluate(d).errorCode, kTurnsOverlap);  // overlap before the radius check

    d = defaultDesign();
    d.turns = 2.0f;
    EXPECT_EQ(evaluate(d).errorCode, kValid);
    // A negative count is a density: 200 turns per metre over 0.1016 m gives 20.32 effective
    // turns.
    d.turns = -200.0f;  // turns per metre
    EXPECT_EQ(evaluate(d).effectiveTurns, -(-200.0f * 0.1016f));

    d = defaultDesign();
    // The default coil with its leads resonates near 34.5 MHz, so at 50 MHz the input reactance is
    // no longer positive.
    d.frequency = 50.0f;  // above the self-resonance of coil and leads
    const CoilResults high = evaluate(d);
    EXPECT_EQ(high.errorCode, kNotInductive);
    EXPECT_LE(high.inputImpedance.im, 0.0f);
}

// Two turns spread over 1 m keep the earlier overlap check from firing. The limit is inclusive:
// 0.01f is exactly half of 0.02f, and the next float above it fails.
TEST(ErrorCodeTest, ConductorExactlyHalfTheCoilDiameterPasses) {
    CoilDesign d = defaultDesign();
    d.turns = 2.0f;
    d.coilLength = 1.0f;
    d.coilDiameter = 0.02f;
    d.wireDiameter = 0.01f;
    EXPECT_NE(evaluate(d).errorCode, kWireThickerThanRadius);
    d.wireDiameter = std::nextafter(0.01f, 1.0f);
    EXPECT_EQ(evaluate(d).errorCode, kWireThickerThanRadius);
}

TEST(ErrorCodeTest, EarlyStopsLeaveLaterFieldsAsTheyWere) {
    const CoilResults valid = evaluate(defaultDesign());
    // The record starts with values from a valid pass, so a field that a failed pass does not
    // reach can be recognised by its old value.
    CoilResults r = valid;
    const Calibration cal;
    const ModelContext ctx{&builtInTables(), &cal, false};

    CoilDesign overlap = defaultDesign();
    // 60 turns of about 2.05 mm need some 123 mm, more than the 101.6 mm available. The turn count
    // is written before this check and the frequency after it.
    overlap.turns = 60.0f;  // 60 turns of 2 mm wire in 4 inches
    evaluateCoil(overlap, ctx, r);
    EXPECT_EQ(r.errorCode, kTurnsOverlap);
    EXPECT_EQ(r.effectiveTurns, 60.0f);
    EXPECT_EQ(r.frequencyHz, valid.frequencyHz);
    EXPECT_EQ(r.coilInductance, valid.coilInductance);

    CoilDesign litz = defaultDesign();
    litz.strands = 66;
    litz.wireDiameter = 0.0001f;  // thicker than the 17.7 um skin depth
    // Moving from 14 to 20 MHz makes the writes to frequencyHz and skinDepth visible. This pass
    // stops later than the overlap case, after the skin depth but before the inductance.
    litz.frequency = 20.0f;
    evaluateCoil(litz, ctx, r);
    EXPECT_EQ(r.errorCode, kStrandThickerThanSkinDepth);
    EXPECT_EQ(r.frequencyHz, 20e6f);
    EXPECT_NE(r.skinDepth, valid.skinDepth);
    EXPECT_EQ(r.coilInductance, valid.coilInductance);
    // The zero comes from the earlier solid-wire pass, which has no strand ratio.
    EXPECT_EQ(r.strandSkinRatioSquared, 0.0f);  // not written for the failing strand
    EXPECT_EQ(r.qualityFactor, valid.qualityFactor);
}

TEST(LitzTest, StrandOfExactlyOneSkinDepthPasses) {
    CoilDesign d = defaultDesign();
    d.strands = 66;
    d.wireDiameter = 0.00004f;
    // The probe itself fails, since 40 um exceeds the 17.7 um skin depth at 14 MHz, but the skin
    // depth is written before that check. It does not depend on the wire, so it can be fed back as
    // the strand diameter to get a ratio of exactly 1.
    const CoilResults probe = evaluate(d);
    d.wireDiameter = probe.skinDepth;  // x = 1 exactly
    const CoilResults at = evaluate(d);
    // Only the strand error is ruled out, because a later check may still reject this design.
    EXPECT_NE(at.errorCode, kStrandThickerThanSkinDepth);
    EXPECT_EQ(at.strandSkinRatioSquared, 1.0f);
    d.wireDiameter = std::nextafter(probe.skinDepth, 1.0f);
    EXPECT_EQ(evaluate(d).errorCode, kStrandThickerThanSkinDepth);
}

TEST(LitzTest, BundleInterpolatesBetweenSegmentsAndConstructions) {
    CoilDesign d = defaultDesign();
    d.strands = 330;
    d.wireDiameter = static_cast<float>(gaugeToDiameter(46));
    d.frequency = 1.0f;
    const Traced litz = evaluateTraced(d);
    ASSERT_EQ(litz.results.errorCode, kValid);
    EXPECT_EQ(litz.trace.litzSegment, 8);  // between gauge 44 and gauge 46
    // At exactly gauge 46 the gauge-46 construction rows alone count: 330 strands
    // lie between the 270- and 1725-strand rows.
    const Tables& t = builtInTables();
    // The strand count interpolates linearly between the two rows: (330 - 270) / (1725 - 270) is
    // about 0.041, so the diameter lies close to the 270-strand row.
    const double od = t.litzRow[47].outerDiameter +
                      (330.0 - 270.0) / (1725.0 - 270.0) * (static_cast<double>(t.litzRow[48].outerDiameter) - t.litzRow[47].outerDiameter);
    EXPECT_REL(litz.results.wireOuterDiameter, od, 1e-6);
    EXPECT_GE(litz.trace.strandingFactor, 1.0);
    EXPECT_LT(litz.trace.strandingFactor, 1.2);
    // The DC resistance per metre takes the strand area from one row and divides by the actual 330
    // strands, not by the row's count. 1.7241e-8 ohm metres is the resistivity of annealed copper.
    EXPECT_REL(litz.trace.litzDcPerMetre, t.litzRow[47].inverseStrandArea * 1.7241e-8 / 330.0, 1e-5);
    // A strand that passes the skin depth check has a ratio of at most 1, so the limit cannot fall
    // below 4. Here the ratio is about 0.6, which gives about 11.
    EXPECT_GT(strandsPerBundleLimit(litz.results), 4.0);

    Calibration cal;
    cal.litzDcCal = 2.0f;
    EXPECT_REL(evaluateTraced(d, cal).trace.litzDcPerMetre, 2 * litz.trace.litzDcPerMetre, 1e-12);
}

TEST(LitzTest, BeyondTheCatalogueExtrapolates) {
    const Tables& t = builtInTables();
    CoilDesign d = defaultDesign();
    d.frequency = 1.0f;
    d.strands = 2000;  // more than the 1725 of the last gauge-48 construction
    d.wireDiameter = static_cast<float>(gaugeToDiameter(48));
    const Traced many = evaluateTraced(d);
    ASSERT_EQ(many.results.errorCode, kValid);
    // The weight is (2000 - 675) / (1725 - 675), about 1.26. A weight above 1 continues the line
    // through the last two rows past the end of the table.
    const double od = t.litzRow[53].outerDiameter + (2000.0 - 675.0) / (1725.0 - 675.0) *
                                                        (static_cast<double>(t.litzRow[54].outerDiameter) - t.litzRow[53].outerDiameter);
    EXPECT_REL(many.results.wireOuterDiameter, od, 1e-6);
    EXPECT_REL(many.trace.litzDcPerMetre, t.litzRow[54].inverseStrandArea * 1.7241e-8 / 2000.0, 1e-5);

    // At 10 kHz the skin depth is about 0.66 mm, so a 0.4 mm strand still passes the strand check
    // and reaches the table lookup.
    d.frequency = 0.01f;
    d.strands = 66;
    d.wireDiameter = 0.0004f;  // thicker than gauge 28: segments 0 and 1, extrapolated
    const Traced thick = evaluateTraced(d);
    EXPECT_EQ(thick.trace.litzSegment, 1);
    EXPECT_GT(thick.results.wireOuterDiameter, t.litzRow[1].outerDiameter);
}

TEST(LitzTest, StrandLimitIsFourOverTheSquaredRatio) {
    CoilResults r{};
    // The function needs only this field, so a hand-filled record is enough: 4 / 0.25 = 16.
    r.strandSkinRatioSquared = 0.25f;
    EXPECT_EQ(strandsPerBundleLimit(r), 16.0);
}

TEST(GeometryTest, PolygonsUseTheirEquivalentDiameterAndTheDiagonalForChecks) {
    CoilDesign d = defaultDesign();
    d.formShape = 3;
    const Traced square = evaluateTraced(d);
    // The square's 50.8 mm diagonal becomes an equivalent round diameter of about 43.7 mm. The
    // polygon calibration multiplies that factor and leaves a round form, shape 0, untouched.
    EXPECT_REL(square.trace.equivalentDiameter, 0.0508f * 0.859978, 1e-12);
    Calibration cal;
    cal.polygonCal = 1.1f;
    EXPECT_REL(evaluateTraced(d, cal).trace.equivalentDiameter, 0.0508f * 0.859978 * 1.1f, 1e-12);
    d.formShape = 0;
    EXPECT_EQ(evaluateTraced(d, cal).trace.equivalentDiameter, static_cast<double>(0.0508f));

    // A wire of 0.45 D passes the radius check on the diagonal even though it
    // exceeds half the square's equivalent diameter.
    d.formShape = 3;
    // Few turns on a long form keep the overlap check quiet. The wire is 22.86 mm, between half
    // the equivalent diameter, 21.84 mm, and half the diagonal, 25.4 mm, so the two possible rules
    // would disagree.
    d.turns = 2.0f;
    d.coilLength = 1.0f;
    d.wireDiameter = 0.0508f * 0.45f;
    EXPECT_NE(evaluate(d).errorCode, kWireThickerThanRadius);
}

TEST(GeometryTest, NagaokaBranchesMeetAtDiameterEqualToLength) {
    CoilDesign d = defaultDesign();
    d.coilLength = d.coilDiameter;
    const double atOne = evaluateTraced(d).trace.nagaoka;
    EXPECT_NEAR(atOne, 0.688, 0.0005);
    d.coilLength = std::nextafter(d.coilDiameter, 0.0f);  // short-coil branch
    // The two branches are separate formulas, so they agree only closely where they meet. A larger
    // step would put a jump in the inductance that a search over coil length would see.
    EXPECT_NEAR(evaluateTraced(d).trace.nagaoka, atOne, 1e-4);
}

TEST(GeometryTest, InternalInductanceFactorTendsToOneAtLowFrequency) {
    CoilDesign d = defaultDesign();
    // At 1 kHz the skin depth is about 2 mm against a 0.1 mm wire, so the current fills the wire
    // evenly.
    d.frequency = 0.001f;
    d.wireDiameter = 0.0001f;
    const Traced low = evaluateTraced(d);
    EXPECT_NEAR(low.trace.internalInductanceFactor, 1.0, 1e-3);
    const double dEq = low.trace.equivalentDiameter;
    EXPECT_REL(low.trace.currentDiameter, dEq - 0.0001f * 0.0001f / dEq, 1e-5);
}

TEST(ResistanceTest, SkinCalibrationScalesTheSolidWireResistance) {
    Calibration cal;
    cal.skinResistanceCal = 2.0f;
    const CoilResults one = evaluate(defaultDesign());
    const CoilResults two = evaluate(defaultDesign(), false, cal);
    // The factor acts on the whole winding resistance, with a margin for the float result fields.
    EXPECT_REL(two.coilImpedance.re, 2.0 * one.coilImpedance.re, 1e-6);
    cal = Calibration{};
    cal.proximityCal = 0.0f;  // no current crowding: D_m is the uniform-current diameter for all k_L
    CoilDesign d = defaultDesign();
    const Traced flat = evaluateTraced(d, cal);
    // Without crowding, the current diameter is D - d^2 / D. With 2.05 mm wire on 50.8 mm that is
    // about 50.72 mm.
    const double d1 = 0.0508f - std::pow(static_cast<double>(d.wireDiameter), 2) / 0.0508f;
    EXPECT_REL(flat.trace.currentDiameter, d1, 1e-9);
}

TEST(ResistanceTest, DcLimitAndShortCoilFactor) {
    // At a tiny ratio of diameter to skin depth the fit gives the DC resistance:
    // for a long, loosely wound coil R_w ~ (0.88 T_2 + 1.1105) l_w R_dc.
    CoilDesign d = defaultDesign();
    d.frequency = 0.001f;
    d.wireDiameter = 0.00005f;
    const Traced low = evaluateTraced(d);
    // This is the resistance per metre of a round wire, about 8.8 ohm, so the measured resistance
    // is divided by the winding length to match. The 5 percent margin leaves room for the small
    // T_2 term.
    const double rdc = 1.7241e-8f / (3.14159265358979 * 0.00005f * 0.00005f / 4);
    EXPECT_REL(low.results.coilImpedance.re / low.trace.windingWireLength, rdc * 1.1105, 0.05);

    // l/D' = 0.5 applies no factor; below it the factor grows with (0.5 - l/D') s.
    d = defaultDesign();
    d.coilLength = 0.0254f;
    // Four turns are used because 19 turns of this wire need about 39 mm and would overlap in 25.4
    // mm. The shortened coil enters the corrected range with a correction close to zero, so the
    // resistance must not jump.
    d.turns = 4.0f;
    const Traced half = evaluateTraced(d);
    d.coilLength = std::nextafter(0.0254f, 0.0f);
    EXPECT_NEAR(evaluateTraced(d).results.coilImpedance.re, half.results.coilImpedance.re, 1e-6);
}

TEST(SelfCapacitanceTest, AirFormHasTheAmbientPermittivityAndLossOnly) {
    CoilDesign d = defaultDesign();
    d.dielectricIndex = 1;
    const Traced air = evaluateTraced(d);
    EXPECT_EQ(air.trace.epsilonInner, builtInTables().dielectric[1].permittivity);
    EXPECT_EQ(air.trace.epsilonOuter, air.trace.epsilonInner);
    const Complex zc = air.results.selfCapImpedance;
    // The reactance is negative, so the minus sign gives a positive loss resistance, one millionth
    // of the reactance.
    EXPECT_REL(zc.re, -0.000001f * static_cast<double>(zc.im), 1e-6);
}

TEST(SelfCapacitanceTest, FormGeometryLimits) {
    CoilDesign d = defaultDesign();
    // Subtracting the permittivity of air leaves only what the form adds, so the cases below
    // compare the form's share without the constant background.
    auto added = [&](const CoilDesign& design) {
        return evaluateTraced(design).trace.epsilonInner - builtInTables().dielectric[1].permittivity;
    };
    // A wall thicker than the radius is a solid cylinder (b = 0).
    d.formWall = 0.03f;
    const double solid = added(d);
    d.formWall = 0.5f;
    EXPECT_DOUBLE_EQ(added(d), solid);

    // Rods wider than the gap between neighbours are clamped.
    d.formType = 1;
    // Both walls are past the clamp, so a tenfold increase must change nothing.
    d.formWall = 0.05f;
    const double clamped = added(d);
    d.formWall = 0.5f;
    EXPECT_DOUBLE_EQ(added(d), clamped);
    d.formType = 3;  // inside the winding: clamped to the touching size
    d.formWall = 0.05f;
    const double inner = added(d);
    d.formWall = 0.5f;
    EXPECT_DOUBLE_EQ(added(d), inner);

    // Tubes fill less than rods: by 0.666109 up to 0.010287 m, by 0.06756/sqrt(w) above.
    for (float w : {0.010287f, 0.02f}) {
        // The two formulas meet at the boundary, since 0.06756 / sqrt(0.010287) is about 0.6661.
        // At 0.02 m the factor is about 0.478. The wall is the same for rods and tubes, so any
        // clamping cancels in the ratio.
        d.formWall = w;
        d.formType = 1;
        const double rods = added(d);
        d.formType = 2;
        const double factor = w <= 0.010287f ? 0.666109 : 0.06756 / std::sqrt(static_cast<double>(w));
        EXPECT_REL(added(d), rods * factor, 1e-9) << w;
    }

    // A polygon uses its corner count, not rodCount.
    d.formShape = 2;
    d.formType = 1;
    d.formWall = 0.005f;
    d.rodCount = 4;
    const double hexagon = added(d);
    d.rodCount = 8;
    EXPECT_DOUBLE_EQ(added(d), hexagon);
}

TEST(SelfCapacitanceTest, ResonanceCalibrationScalesTheHelixResonance) {
    Calibration cal;
    cal.resonanceCal = 2.0f;
    const Traced one = evaluateTraced(defaultDesign());
    const Traced two = evaluateTraced(defaultDesign(), cal);
    EXPECT_REL(two.trace.helixResonance, 2 * one.trace.helixResonance, 1e-12);
    // With the inductance unchanged, doubling the resonance quarters the capacitance, which makes
    // the reactance four times as large: about -4124 ohm becomes -16496.
    EXPECT_REL(two.trace.selfCapReactance, 4 * one.trace.selfCapReactance, 1e-12);  // C / 4
}

TEST(LeadTest, NoLeadsPassTheTankThrough) {
    CoilDesign d = defaultDesign();
    d.leadLength = 0.0f;
    const CoilResults r = evaluate(d);
    ASSERT_EQ(r.errorCode, kValid);
    EXPECT_EQ(r.inputImpedance.re, r.tankImpedance.re);
    EXPECT_EQ(r.inputImpedance.im, r.tankImpedance.im);
    // The loss comes from a difference of float results, so it is compared with a margin and not
    // with exact zero.
    EXPECT_NEAR(leadLossPercent(d, r), 0.0, 1e-4);
    // With no leads the model capacitance is the self-capacitance alone, C = -1 / (w X). For
    // example, -4124 ohm at 14 MHz corresponds to about 2.76 pF.
    EXPECT_REL(r.modelCapacitance, -1.0 / (static_cast<double>(r.angularFrequency) * r.selfCapImpedance.im), 1e-6);
}

TEST(LeadTest, WholeTurnCountPutsTheLeadsOnOneSide) {
    const Traced t = evaluateTraced(defaultDesign());  // 19 turns
    EXPECT_NEAR(t.trace.leadSpacing, 0.1016f, 1e-12);
    CoilDesign d = defaultDesign();
    d.turns = 19.5f;
    const double spacing = evaluateTraced(d).trace.leadSpacing;
    // Half a turn more puts the wire ends on opposite sides of the form, so their distance is the
    // diagonal of diameter and length, about 0.1136 m instead of 0.1016 m.
    EXPECT_REL(spacing, std::hypot(0.0508f, 0.1016f), 1e-7);
}

// The three shares found together are each share's function, bit for bit,
// with and without leads and radiation, near and far from self-resonance.
TEST(LossTest, SharesFoundTogetherAreEachShareAlone) {
    struct Case {
        float leadLength;
        std::uint8_t radiationMode, formShape, formType;
        float frequency, turns;
    };
    const Case cases[] = {{0.0254f, 0, 0, 0, 14.0f, 19.0f}, {0.0f, 0, 0, 0, 14.0f, 19.0f},
                          {0.05f, 3, 2, 2, 28.0f, 12.5f},   {0.0f, 1, 0, 1, 1.8f, 40.0f},
                          {0.3f, 2, 3, 4, 30.0f, 19.0f},    {0.0254f, 3, 1, 3, 0.2f, 7.25f}};
    for (const Case& c : cases) {
        CoilDesign d = defaultDesign();
        d.leadLength = c.leadLength;
        d.radiationMode = c.radiationMode;
        d.formShape = c.formShape;
        d.formType = c.formType;
        d.frequency = c.frequency;
        d.turns = c.turns;
        const CoilResults r = evaluate(d);
        ASSERT_EQ(r.errorCode, kValid) << c.frequency << " MHz, " << c.turns << " turns";
        const LossPercents shares = lossPercents(d, r);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(shares.form), std::bit_cast<std::uint64_t>(formLossPercent(d, r)));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(shares.lead), std::bit_cast<std::uint64_t>(leadLossPercent(d, r)));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(shares.radiation),
                  std::bit_cast<std::uint64_t>(radiationLossPercent(d, r)));
        EXPECT_GT(shares.form, 0.0);
        EXPECT_EQ(shares.lead > 0.0, c.leadLength > 0.0f);
        EXPECT_EQ(shares.radiation > 0.0, c.radiationMode != 0);
    }
}

// Designs read from a file are never corrected, so the model must give a
// defined answer for anything: a code from 0 to 5, and no table addressed
// outside its rows (the sanitizer builds check that part).
TEST(RobustnessTest, ByteChoicesOutsideTheirRangesUseTheNearestValidValue) {
    // Values are clamped at both ends of each range: 200 goes down to 16 and 0 goes up to 1. Each
    // field here pairs with its clamped value in the second design.
    CoilDesign odd = defaultDesign();
    odd.dielectricIndex = 200;
    odd.metalIndex = 0;
    odd.formShape = 7;
    odd.formType = 9;
    odd.rodCount = 0;
    CoilDesign valid = defaultDesign();
    valid.dielectricIndex = 16;
    valid.metalIndex = 1;
    valid.formShape = 3;
    valid.formType = 4;
    valid.rodCount = 2;
    const CoilResults a = evaluate(odd), b = evaluate(valid);
    EXPECT_EQ(a.errorCode, b.errorCode);
    EXPECT_EQ(a.inputImpedance.re, b.inputImpedance.re);
    EXPECT_EQ(a.inputImpedance.im, b.inputImpedance.im);

    CoilDesign magnet = defaultDesign();
    // The lowest 16-bit value has no positive counterpart in 16 bits, so the build number must be
    // limited without negating it in that type. It ends up as build 4.
    magnet.strands = -32768;
    CoilDesign build4 = defaultDesign();
    build4.strands = -4;
    EXPECT_EQ(evaluate(magnet).wireOuterDiameter, evaluate(build4).wireOuterDiameter);
}

TEST(RobustnessTest, NonFiniteAndExtremeValuesGiveAnErrorCode) {
    const float inf = std::numeric_limits<float>::infinity();
    const float specials[] = {std::nanf(""), inf, -inf, -1.0f, 0.0f, 1e30f, -1e30f, 1e-30f};
    // Seven parameters, eight special values and three wire kinds give 168 designs, each with one
    // unusual value.
    for (int p = 1; p <= 7; ++p) {
        for (float v : specials) {
            CoilDesign d = defaultDesign();
            setParameter(d, p, v);
            for (std::int16_t strands : {std::int16_t{0}, std::int16_t{-2}, std::int16_t{330}}) {
                d.strands = strands;
                // Parameter 3 is left out because this line would overwrite the special value
                // under test.
                if (strands > 0 && p != 3) d.wireDiameter = 0.00004f;
                const CoilResults r = evaluate(d);
                EXPECT_GE(r.errorCode, 0) << p << " " << v;
                EXPECT_LE(r.errorCode, 5) << p << " " << v;
                // Extreme input may still count as valid, but then the impedance must be finite
                // and inductive, so callers can use a valid result without checking it again.
                if (r.errorCode == kValid) {
                    EXPECT_TRUE(std::isfinite(r.inputImpedance.re) && std::isfinite(r.inputImpedance.im))
                        << "parameter " << p << " = " << v << " strands " << strands;
                    EXPECT_GT(r.inputImpedance.im, 0.0f);
                }
            }
        }
    }
}

}  // namespace
}  // namespace velm
