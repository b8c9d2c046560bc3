// The reader of measured impedances: files written by hand as VNA programs
// write them, every form velm export touchstone writes read back to the
// impedance it was written from, CSV from velm sweep, and malformed files
// with the line that is wrong.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>

#include "export/circuit_export.h"
#include "export/measurement.h"
#include "support/test_support.h"

namespace velm {
namespace {

void expectNear(const MeasuredPoint& p, double hertz, double r, double x, double tolerance) {
    EXPECT_NEAR(p.hertz, hertz, hertz * 1e-12);
    EXPECT_NEAR(p.resistance, r, tolerance * std::abs(std::complex<double>(r, x)));
    EXPECT_NEAR(p.reactance, x, tolerance * std::abs(std::complex<double>(r, x)));
}

TEST(Measurement, HandWrittenTouchstoneFilesGiveTheirImpedances) {
    // NanoVNA-Saver's layout: Hz, S, RI, 50 ohm. Z = 50 (1 + S) / (1 - S):
    // S = 0 is 50 ohm, S = j is j50, S = -0.5 is 50/3 ohm.
    const MeasurementRead nano = readMeasurement("# HZ S RI R 50\n1000000 0 0\n2000000 0 1\n3000000 -0.5 0\r\n");
    ASSERT_TRUE(nano.ok()) << nano.error;
    ASSERT_EQ(nano.points.size(), 3u);
    expectNear(nano.points[0], 1e6, 50, 0, 1e-15);
    expectNear(nano.points[1], 2e6, 0, 50, 1e-15);
    expectNear(nano.points[2], 3e6, 50.0 / 3, 0, 1e-15);
    EXPECT_EQ(nano.form, "Touchstone 1.1");
    // No option line: GHz, S, MA, R 50. Comments anywhere.
    const MeasurementRead bare = readMeasurement("! a bridge\n0.001 1 90 ! S = j\n");
    ASSERT_TRUE(bare.ok()) << bare.error;
    expectNear(bare.points[0], 1e6, 0, 50, 1e-12);
    // Fields in another order, another case, another reference; Z and Y
    // normalised to it in version 1.
    const MeasurementRead z = readMeasurement("#R 75 ri z khz\n1000 0.02 2\n");
    ASSERT_TRUE(z.ok()) << z.error;
    expectNear(z.points[0], 1e6, 1.5, 150, 1e-15);
    const MeasurementRead y = readMeasurement("# MHz Y DB R 25\n1 0 -90\n");  // |y| 1, -90 degrees: Z = j25
    ASSERT_TRUE(y.ok()) << y.error;
    expectNear(y.points[0], 1e6, 0, 25, 1e-12);
    // Version 2.0: Z in ohms; [Reference] on its own line overrides R; an
    // information block skipped.
    const MeasurementRead v2 = readMeasurement(
        "! made by hand\n[Version] 2.0\n# MHz Z RI R 50\n[Number of Ports] 1\n[Number of Frequencies] 2\n"
        "[Reference]\n75\n[Matrix Format] Full\n[Begin Information]\n[Anything] at all\n[End Information]\n"
        "[Network Data]\n1 0.5 40\n2 0.7 80\n[End]\n");
    ASSERT_TRUE(v2.ok()) << v2.line << ": " << v2.error;
    ASSERT_EQ(v2.points.size(), 2u);
    expectNear(v2.points[1], 2e6, 0.7, 80, 1e-15);
    EXPECT_EQ(v2.form, "Touchstone 2.0");
    const MeasurementRead s2 = readMeasurement(
        "[Version] 2.0\n# Hz S RI R 50\n[Number of Ports] 1\n[Number of Frequencies] 1\n[Reference] 100\n"
        "[Network Data]\n5e6 0 0\n[End]\n");
    ASSERT_TRUE(s2.ok()) << s2.error;
    expectNear(s2.points[0], 5e6, 100, 0, 1e-15);
}

TEST(Measurement, EveryFormTheExportWritesReadsBackToItsImpedance) {
    const CoilDesign d = defaultDesign();
    const Calibration calibration{};
    const ModelContext context{&test::builtInTables(), &calibration, false};
    const std::vector<double> mhz = sweepPoints(1, 50, 50, false);  // across the self-resonance
    const TouchstoneExport plain = touchstoneOnePort(d, context, mhz);
    const MeasurementRead reference = readMeasurement(plain.text);
    ASSERT_TRUE(reference.ok()) << reference.error;
    ASSERT_EQ(reference.points.size(), 50u);
    for (std::size_t i = 0; i < mhz.size(); ++i) {
        CoilDesign at = d;
        at.frequency = static_cast<float>(mhz[i]);
        const CoilResults r = test::evaluate(at);
        expectNear(reference.points[i], static_cast<double>(at.frequency) * 1e6, r.inputImpedance.re,
                   r.inputImpedance.im, 1e-9);
    }
    using O = TouchstoneOptions;
    for (const auto parameter : {O::Parameter::kS, O::Parameter::kZ, O::Parameter::kY})
        for (const auto pairs : {O::Pairs::kRi, O::Pairs::kMa, O::Pairs::kDb})
            for (const double z0 : {50.0, 75.0, 300.0})
                for (const int version : {1, 2}) {
                    SCOPED_TRACE(testing::Message() << static_cast<int>(parameter) << static_cast<int>(pairs) << " z0 "
                                                    << z0 << " version " << version);
                    const TouchstoneExport e = touchstoneOnePort(d, context, mhz, {}, O{parameter, pairs, z0, version});
                    const MeasurementRead m = readMeasurement(e.text);
                    ASSERT_TRUE(m.ok()) << m.line << ": " << m.error;
                    ASSERT_EQ(m.points.size(), reference.points.size());
                    for (std::size_t i = 0; i < m.points.size(); ++i) {
                        const MeasuredPoint& p = reference.points[i];
                        expectNear(m.points[i], p.hertz, p.resistance, p.reactance, 1e-8);
                    }
                }
}

TEST(Measurement, SweepCsvReadsFromEitherPairOfColumns) {
    const MeasurementRead rx = readMeasurement(
        "point,frequency_hz,resistance_ohm,reactance_ohm,wire\n0,1e6,0.2,46,\"a, b\"\n1,2000000,0.3,92,x\n");
    ASSERT_TRUE(rx.ok()) << rx.error;
    ASSERT_EQ(rx.points.size(), 2u);
    expectNear(rx.points[1], 2e6, 0.3, 92, 1e-15);
    EXPECT_EQ(rx.form, "CSV");
    // Past the self-resonance velm sweep writes an error code and no impedance: left out, counted.
    const MeasurementRead past = readMeasurement(
        "frequency_hz,reactance_ohm,resistance_ohm,error_code\n3e7,1,2,0\n3.5e7,,,5\n4e7,,,5\n");
    ASSERT_TRUE(past.ok()) << past.error;
    EXPECT_EQ(past.points.size(), 1u);
    EXPECT_EQ(past.rowsWithoutImpedance, 2u);
    EXPECT_EQ(past.firstRowWithoutImpedance, 3);
    const double x = 2 * 3.14159265358979323846 * 1e6 * 8e-6;
    const MeasurementRead lq = readMeasurement("frequency_hz,effective_inductance_h,q\n1000000,8e-06,200\n");
    ASSERT_TRUE(lq.ok()) << lq.error;
    expectNear(lq.points[0], 1e6, x / 200, x, 1e-15);
}

TEST(Measurement, MalformedFilesNameTheLineAndWhatIsWrong) {
    struct Case {
        const char* text;
        int line;
        const char* words;  // a part of the message
    };
    const Case cases[] = {
        {"", 1, "no data"},
        {"! only a comment\n", 1, "no data"},
        {"# Hz S RI R 50\n", 1, "no data"},
        {"# Hz S RI R 50\n1e6 0.1\n", 2, "2 numbers"},
        {"# Hz S RI R 50\n1e6 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8\n", 2, "two-port"},
        {"# Hz S RI R 50\n1e6 0.1 x\n", 2, "\"x\" is not a number"},
        {"# Hz S RI R 50\n2e6 0 0\n1e6 0 0\n", 3, "rise"},
        {"# Hz S RI R 50\n1e6 0 0\n1e6 0 0\n", 3, "rise"},
        {"# Hz S RI R 50\n0 0 0\n", 2, "above 0"},
        {"# Hz S RI R 50\n1e6 1 0\n", 2, "open circuit"},
        {"# Hz Y RI R 50\n1e6 0 0\n", 2, "open circuit"},
        {"# Hz G RI R 50\n1e6 0 0\n", 1, "two-port"},
        {"# Hz S XY R 50\n1e6 0 0\n", 1, "\"XY\""},
        {"# Hz S RI R\n1e6 0 0\n", 1, "reference impedance"},
        {"# Hz S RI R -50\n1e6 0 0\n", 1, "reference impedance"},
        {"1e6 0 0\n# Hz S RI R 50\n", 2, "before the data"},
        {"# Hz S RI R 50\n[Number of Ports] 1\n", 2, "[Version] 2.0"},
        {"# Hz S RI R 50\n[Version] 2.0\n", 2, "first line"},
        {"[Version] 3.0\n", 1, "only 2.0"},
        {"[Version] 2.0\n# Hz S RI R 50\n[Number of Ports] 2\n", 3, "one-port"},
        {"[Version] 2.0\n# Hz S RI R 50\n[Number of Ports] 1\n[Network Data]\n1e6 0 0\n[End]\n", 4,
         "[Number of Frequencies]"},
        {"[Version] 2.0\n# Hz S RI R 50\n[Number of Ports] 1\n[Number of Frequencies] 1\n1e6 0 0\n", 5,
         "before [Network Data]"},
        {"[Version] 2.0\n# Hz S RI R 50\n[Number of Ports] 1\n[Number of Frequencies] 2\n[Network Data]\n1e6 0 0\n"
         "[End]\n",
         7, "says 2"},
        {"[Version] 2.0\n# Hz S RI R 50\n[Number of Ports] 1\n[Number of Frequencies] 1\n[Network Data]\n1e6 0 0\n"
         "2e6 0 0\n[End]\n",
         7, "more frequencies"},
        {"[Version] 2.0\n# Hz S RI R 50\n[Number of Ports] 1\n[Number of Frequencies] 1\n[Network Data]\n1e6 0 0\n",
         6, "before [End]"},
        {"[Version] 2.0\n# Hz S RI R 50\n[Number of Ports] 1\n[Number of Frequencies] 1\n[Network Data]\n1e6 0 0\n"
         "[End]\n1e6 0 0\n",
         8, "follow [End]"},
        {"[Version] 2.0\n# Hz S RI R 50\n[Number of Ports] 1\n[Noise Data]\n", 4, "two or more ports"},
        {"[Version] 2.0\n[Colour] red\n", 2, "not a Touchstone keyword"},
        {"[Version 2.0\n", 1, "]"},
        {"frequency_hz,q\n1e6,100\n", 1, "neither"},
        {"hz,resistance_ohm,reactance_ohm\n1e6,1,2\n", 1, "frequency_hz"},
        {"frequency_hz,resistance_ohm,reactance_ohm\n1e6,1\n", 2, "fields"},
        {"frequency_hz,resistance_ohm,reactance_ohm\n1e6,1,2\n\n2e6,,4\n", 4, "resistance_ohm \"\" is not a number"},
        {"frequency_hz,effective_inductance_h,q\n1e6,1e-6,0\n", 2, "q 0"},
        {"frequency_hz,resistance_ohm,reactance_ohm,error_code\n1e6,,,0\n", 2, "is not a number"},
        {"frequency_hz,resistance_ohm,reactance_ohm,error_code\n1e6,,,5\n", 2, "no row with an impedance"},
        {"frequency_hz,resistance_ohm,reactance_ohm\n", 1, "no data"},
        {"\x89PNG\r\n\x1a\n", 1, "not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const MeasurementRead m = readMeasurement(c.text);
        EXPECT_FALSE(m.ok());
        EXPECT_TRUE(m.points.empty());
        EXPECT_EQ(m.line, c.line) << m.error;
        EXPECT_NE(m.error.find(c.words), std::string::npos) << m.error;
    }
}

}  // namespace
}  // namespace velm
