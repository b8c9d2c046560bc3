// The calibration fit on measurements the model makes itself with known
// factors and 1 % noise: the factors come back within 3 %, for one coil and
// for a Litz coil and a hexagon together; factors the data cannot tell stay
// where they started with a note; the bounds hold; Cal.txt's text reads back.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

#include "design/text_values.h"
#include "fit/calibration_fit.h"
#include "model/sweep.h"
#include "support/test_support.h"

namespace velm {
namespace {

// The model's impedance of design at the given frequencies (MHz) with cal,
// each of R and X multiplied by 1 + noise * n, n normal from a fixed seed
// (Box-Muller over mt19937_64, the same on every standard library).
std::vector<MeasuredPoint> measured(const CoilDesign& design, const Calibration& cal, std::vector<float> mhz,
                                    double noise, std::uint64_t seed = 26) {
    std::vector<CoilResults> r(mhz.size());
    sweepFrequencies(design, ModelContext{&test::builtInTables(), &cal, false}, mhz, r);
    std::mt19937_64 random(seed);
    const auto normal = [&random] {
        const double u1 = (static_cast<double>(random() >> 11) + 1) / 9007199254740993.0;
        const double u2 = static_cast<double>(random() >> 11) / 9007199254740992.0;
        return std::sqrt(-2 * std::log(u1)) * std::cos(6.283185307179586 * u2);
    };
    std::vector<MeasuredPoint> points;
    for (std::size_t i = 0; i < mhz.size(); ++i) {
        EXPECT_TRUE(r[i].errorCode == kValid || r[i].errorCode == kNotInductive) << mhz[i];
        const double a = 1 + noise * normal(), b = 1 + noise * normal();
        points.push_back({mhz[i] * 1e6, r[i].inputImpedance.re * a, r[i].inputImpedance.im * b});
    }
    return points;
}

std::vector<float> range(int from, int to, float scale = 1) {
    std::vector<float> v;
    for (int i = from; i <= to; ++i) v.push_back(static_cast<float>(i) * scale);
    return v;
}

const FittedFactor* factor(const CalibrationFit& fit, int f) {
    for (const FittedFactor& x : fit.factors)
        if (x.factor == f) return &x;
    return nullptr;
}

TEST(CalibrationFit, DefaultCoilSkinAndResonanceComeBackFromNoisyMeasurements) {
    Calibration truth;
    truth.skinResistanceCal = 0.6f;
    truth.resonanceCal = 1.2f;
    const std::vector<MeasuredPoint> points = measured(defaultDesign(), truth, range(2, 33), 0.01);
    const MeasuredCoil coils[] = {{defaultDesign(), points}};
    const FactorSet chosen = defaultFactors(coils, test::builtInTables(), Calibration{});
    EXPECT_EQ(chosen, (FactorSet{false, true, false, true, false}));  // 33 MHz is past 0.8 of its SRF
    const CalibrationFit fit = fitCalibration(coils, test::builtInTables(), Calibration{}, chosen);
    ASSERT_TRUE(fit.ok());
    ASSERT_EQ(fit.factors.size(), 2u);
    for (const FittedFactor& f : fit.factors) {
        EXPECT_TRUE(f.fitted) << f.note;
        const double want = factorOf(truth, f.factor);
        EXPECT_NEAR(f.value / want, 1, 0.03) << factorName(f.factor);
        // The stated uncertainty is of the size the noise gives, and covers the error.
        EXPECT_GT(f.uncertainty, 0);
        EXPECT_LT(f.uncertainty / f.value, 0.02);
        EXPECT_LT(std::fabs(f.value - want), 4 * f.uncertainty) << factorName(f.factor);
    }
    EXPECT_NEAR(fit.fitted.skinResistanceCal, fit.factors[0].value, 1e-6);
    EXPECT_EQ(fit.fitted.proximityCal, 1.0f);
    // Before: R off by some 2/3, after: the noise.
    ASSERT_EQ(fit.before.size(), 1u);
    EXPECT_GT(fit.before[0].rMedian, 0.3);
    EXPECT_LT(fit.after[0].rMedian, 0.02);
    EXPECT_LT(std::fabs(fit.after[0].rWorst), 0.05);
    EXPECT_LT(fit.after[0].xMedian, 0.02);
    EXPECT_NEAR(fit.rmsAfter, 0.01, 0.004);
    EXPECT_GT(fit.rmsBefore, 10 * fit.rmsAfter);
    EXPECT_EQ(fit.after[0].measuredSrf, 0);  // 33 MHz is below the SRF of the measured coil
    EXPECT_TRUE(std::isnan(fit.after[0].srfError));
    // The one-coil form the validation page calls gives the same.
    const CalibrationFit one = fitCalibration(defaultDesign(), points, test::builtInTables());
    EXPECT_EQ(one.fitted.skinResistanceCal, fit.fitted.skinResistanceCal);
    EXPECT_EQ(one.fitted.resonanceCal, fit.fitted.resonanceCal);
}

TEST(CalibrationFit, ALitzCoilAndAHexagonTogether) {
    CoilDesign litz = defaultDesign();
    litz.strands = 100;
    litz.wireDiameter = 0.05e-3f;
    litz.turns = 30;
    litz.coilDiameter = 30e-3f;
    litz.coilLength = 40e-3f;
    litz.frequency = 1;
    CoilDesign hexagon = defaultDesign();
    hexagon.formShape = 2;
    Calibration truth;
    truth.litzDcCal = 1.5f;
    truth.polygonCal = 1.1f;
    truth.skinResistanceCal = 0.8f;
    truth.resonanceCal = 0.9f;
    const std::vector<MeasuredPoint> a = measured(litz, truth, range(4, 30, 0.05f), 0.01, 1);
    const std::vector<MeasuredPoint> b = measured(hexagon, truth, range(2, 36), 0.01, 2);
    const MeasuredCoil coils[] = {{litz, a}, {hexagon, b}};
    const FactorSet chosen = defaultFactors(coils, test::builtInTables(), Calibration{});
    EXPECT_EQ(chosen, (FactorSet{false, true, true, true, true}));
    const CalibrationFit fit = fitCalibration(coils, test::builtInTables(), Calibration{}, chosen);
    ASSERT_TRUE(fit.ok());
    for (const FittedFactor& f : fit.factors) {
        EXPECT_TRUE(f.fitted) << f.note;
        EXPECT_NEAR(f.value / factorOf(truth, f.factor), 1, 0.03) << factorName(f.factor);
    }
    ASSERT_EQ(fit.after.size(), 2u);
    EXPECT_LT(fit.after[0].rMedian, 0.02);
    EXPECT_LT(fit.after[1].xMedian, 0.02);
    EXPECT_GT(fit.after[1].measuredSrf, 0);  // the hexagon's measurement crosses its SRF
    EXPECT_LT(std::fabs(fit.after[1].srfError), 0.01);
    EXPECT_GT(std::fabs(fit.before[1].srfError), 0.03);
}

TEST(CalibrationFit, FactorsTheDataCannotTellStayWithANote) {
    const std::vector<MeasuredPoint> points = measured(defaultDesign(), Calibration{}, range(2, 30), 0.01);
    const MeasuredCoil coils[] = {{defaultDesign(), points}};
    Calibration start;
    start.litzDcCal = 1.25f;  // Cal.txt's value stays
    // proximityCal moves the default coil's R and X by some 0.01 % for 10 %;
    // litzDcCal does nothing to solid wire.
    const CalibrationFit fit =
        fitCalibration(coils, test::builtInTables(), start, FactorSet{true, true, true, false, false});
    ASSERT_TRUE(fit.ok());
    const FittedFactor* proximity = factor(fit, kProximityCal);
    const FittedFactor* litzDc = factor(fit, kLitzDcCal);
    const FittedFactor* skin = factor(fit, kSkinResistanceCal);
    ASSERT_TRUE(proximity && litzDc && skin);
    EXPECT_FALSE(proximity->fitted);
    EXPECT_EQ(proximity->value, 1);
    EXPECT_NE(proximity->note.find("proximityCal is left at 1: a change of 10 % in it moves R and X by"),
              std::string::npos)
        << proximity->note;
    EXPECT_NE(proximity->note.find("the data cannot tell it"), std::string::npos);
    EXPECT_FALSE(litzDc->fitted);
    EXPECT_NE(litzDc->note.find("litzDcCal is left at 1.25"), std::string::npos) << litzDc->note;
    EXPECT_EQ(litzDc->sensitivity, 0);
    EXPECT_EQ(fit.fitted.litzDcCal, 1.25f);
    EXPECT_TRUE(skin->fitted);
    EXPECT_NEAR(skin->value, 1, 0.03);
}

TEST(CalibrationFit, EachFactorStaysWithinItsBounds) {
    Calibration truth;
    truth.skinResistanceCal = 30;
    const std::vector<MeasuredPoint> points = measured(defaultDesign(), truth, range(2, 20), 0);
    const MeasuredCoil coils[] = {{defaultDesign(), points}};
    const CalibrationFit fit =
        fitCalibration(coils, test::builtInTables(), Calibration{}, FactorSet{false, true, false, false, false});
    ASSERT_TRUE(fit.ok());
    ASSERT_EQ(fit.factors.size(), 1u);
    EXPECT_LE(fit.factors[0].value, 10);
    EXPECT_GT(fit.factors[0].value, 9.8);
    EXPECT_TRUE(fit.factors[0].atBound);
    EXPECT_NE(fit.factors[0].note.find("ends at the bound 10"), std::string::npos) << fit.factors[0].note;
}

TEST(CalibrationFit, ResonanceCalFromASelfResonanceAlone) {
    Calibration cal;
    cal.resonanceCal = 1.3f;
    const CoilResults r = test::evaluate(defaultDesign(), false, cal);
    const double v =
        resonanceCalForSelfResonance(defaultDesign(), test::builtInTables(), Calibration{}, selfResonantFrequency(r));
    EXPECT_NEAR(v, 1.3, 1e-5);
    EXPECT_EQ(resonanceCalForSelfResonance(defaultDesign(), test::builtInTables(), Calibration{}, 1e12), 0);
}

TEST(CalibrationFit, APointWithoutAnImpedanceIsAnError) {
    CoilDesign overlapping = defaultDesign();
    overlapping.coilLength = overlapping.wireDiameter * overlapping.turns * 0.5f;
    const std::vector<MeasuredPoint> points = {{1e6, 1, 100}, {2e6, 2, 200}};
    const MeasuredCoil coils[] = {{defaultDesign(), points}, {overlapping, points}};
    const CalibrationFit fit =
        fitCalibration(coils, test::builtInTables(), Calibration{}, FactorSet{false, true, false, false, false});
    EXPECT_FALSE(fit.ok());
    EXPECT_EQ(fit.errorCode, kTurnsOverlap);
    EXPECT_EQ(fit.errorCoil, 1u);
    EXPECT_EQ(fit.errorHertz, 1e6);
}

TEST(CalibrationFit, CalTxtTextReadsBackToTheSameFactors) {
    Calibration cal;
    cal.proximityCal = 1.0f;
    cal.skinResistanceCal = 0.612345f;
    cal.litzDcCal = 1.5f;
    cal.resonanceCal = 1.19876f;
    cal.polygonCal = 0.1f;
    Calibration read;
    EXPECT_TRUE(applyCalibrationFile(read, calibrationFileText(cal)).empty());
    for (int f = 0; f < kCalibrationFactorCount; ++f)
        EXPECT_TRUE(test::sameBits(factorOf(read, f), factorOf(cal, f))) << factorName(f);
}

}  // namespace
}  // namespace velm
