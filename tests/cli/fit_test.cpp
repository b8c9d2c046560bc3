// velm fit on in-memory files: the model's own impedance with known factors
// and 1 % noise is fitted back; --write saves Cal.txt, which calc and the
// next fit then read; bad factor names, unpaired --measured and --design and
// files that are not measurements are refused with their exit codes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>

#include "cli_fixture.h"
#include "design/text_values.h"
#include "model/sweep.h"
#include "support/test_support.h"

namespace velm::cli::test {
namespace {

// The default coil's impedance at 2 to 33 MHz with skinResistanceCal 0.6
// and resonanceCal 1.2, R and X each with 1 % noise (uniform, standard
// deviation 1 %, fixed seed), as CSV.
std::string measuredCsv(const CoilDesign& design, const Calibration& cal, int from, int to) {
    std::vector<float> mhz;
    for (int f = from; f <= to; ++f) mhz.push_back(static_cast<float>(f));
    std::vector<CoilResults> r(mhz.size());
    sweepFrequencies(design, ModelContext{&velm::test::builtInTables(), &cal, false}, mhz, r);
    std::mt19937_64 random(7);
    const auto noise = [&random] { return 1 + 0.02 * (static_cast<double>(random() >> 11) / 9007199254740992.0 - 0.5) * 1.7320508; };
    std::string csv = "frequency_hz,resistance_ohm,reactance_ohm\n";
    for (std::size_t i = 0; i < mhz.size(); ++i) {
        char line[128];
        std::snprintf(line, sizeof line, "%.0f,%.17g,%.17g\n", mhz[i] * 1e6, r[i].inputImpedance.re * noise(),
                      r[i].inputImpedance.im * noise());
        csv += line;
    }
    return csv;
}

class FitTest : public CliTest {
protected:
    void SetUp() override {
        Calibration truth;
        truth.skinResistanceCal = 0.6f;
        truth.resonanceCal = 1.2f;
        const std::string csv = measuredCsv(defaultDesign(), truth, 2, 33);
        files.files["bench.csv"] = {csv.begin(), csv.end()};
    }
    // The value of the factor name in fit's JSON.
    static double fitted(const std::string& json, const std::string& name) {
        return jsonNumber(json, "value", json.find("\"name\":\"" + name + "\""));
    }
};

TEST_F(FitTest, KnownFactorsComeBackAndWriteSavesThemForCalc) {
    const CliRun r = run({"fit", "--measured", "bench.csv", "--format", "json", "--write", "Cal.txt"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NEAR(fitted(r.out, "skinResistanceCal") / 0.6, 1, 0.03);
    EXPECT_NEAR(fitted(r.out, "resonanceCal") / 1.2, 1, 0.03);
    EXPECT_EQ(r.out.find("proximityCal\",\"fitted\""), std::string::npos);  // not chosen
    // Cal.txt holds the five factors in order, and is what calc now reads.
    const auto& bytes = files.files["Cal.txt"];
    Calibration cal;
    EXPECT_TRUE(applyCalibrationFile(cal, std::string(bytes.begin(), bytes.end())).empty());
    EXPECT_FLOAT_EQ(cal.skinResistanceCal, static_cast<float>(fitted(r.out, "skinResistanceCal")));
    EXPECT_EQ(cal.proximityCal, 1.0f);
    const CliRun calc = run({"calc", "--format", "json"});
    ASSERT_EQ(calc.code, 0) << calc.err;
    EXPECT_FLOAT_EQ(static_cast<float>(jsonNumber(calc.out, "resistance_ohm")),
                    velm::test::evaluate(defaultDesign(), false, cal).inputImpedance.re);
    // A second fit starts from them: the residuals before are the noise.
    const CliRun again = run({"fit", "--measured", "bench.csv", "--format", "json"});
    ASSERT_EQ(again.code, 0) << again.err;
    EXPECT_LT(jsonNumber(again.out, "rms_before"), 0.02);
    EXPECT_NEAR(fitted(again.out, "skinResistanceCal"), cal.skinResistanceCal, 1e-4);
}

TEST_F(FitTest, TextNamesTheWeightsTheFactorsAndTheResiduals) {
    const CliRun r = run({"fit", "--measured", "bench.csv", "--factors", "skinResistanceCal,resonanceCal,proximityCal"});
    ASSERT_EQ(r.code, 0) << r.err;
    for (const char* part : {"Residuals: the relative errors of R and of X", "Levenberg-Marquardt", "skinResistanceCal",
                             "+/- ", "Coil 1: bench.csv (CSV, 32 points), the default design", "  before ", "  after ",
                             "Note: proximityCal is left at 1: a change of 10 % in it moves R and X by"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part << "\n" << r.out;
    const CliRun csv = run({"fit", "--measured", "bench.csv", "--format", "csv"});
    ASSERT_EQ(csv.code, 0) << csv.err;
    EXPECT_EQ(csv.out.substr(0, csv.out.find('\n')),
              "row,name,start,value,uncertainty,fitted,resistance_error_median,resistance_error_worst,"
              "reactance_error_median,reactance_error_worst,measured_srf_hz,model_srf_hz,srf_error");
    // The factor's row: its start and the fitted value near the 0.6 the
    // measurement was made with (the last digits are the compiler's).
    const std::string row = "\nfactor,skinResistanceCal,1,";
    const std::size_t at = csv.out.find(row);
    ASSERT_NE(at, std::string::npos) << csv.out;
    EXPECT_NEAR(std::stod(csv.out.substr(at + row.size())), 0.6, 0.01) << csv.out;
    EXPECT_NE(csv.out.find("\nafter,bench.csv,"), std::string::npos);
    EXPECT_NE(csv.err.find("velm: note: residuals: "), std::string::npos);
}

TEST_F(FitTest, TwoCoilsEachWithItsDesign) {
    // The second coil, a hexagon, from its design file; the first the defaults.
    CoilDesign hexagon = defaultDesign();
    hexagon.formShape = 2;
    const DesignBytes bytes = designToBytes(hexagon);
    files.files["hex.vm"] = {bytes.begin(), bytes.end()};
    Calibration truth;
    truth.skinResistanceCal = 0.6f;
    truth.resonanceCal = 1.2f;
    truth.polygonCal = 1.1f;
    const std::string csv = measuredCsv(hexagon, truth, 2, 30);
    files.files["hex.csv"] = {csv.begin(), csv.end()};
    const CliRun r = run({"fit", "--measured", "bench.csv", "--measured", "hex.csv", "--design", "hex.vm", "--format",
                          "json"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NEAR(fitted(r.out, "polygonCal") / 1.1, 1, 0.03);
    EXPECT_NEAR(fitted(r.out, "skinResistanceCal") / 0.6, 1, 0.03);
    EXPECT_NE(r.out.find("\"design\":null"), std::string::npos);
    EXPECT_NE(r.out.find("\"design\":\"hex.vm\""), std::string::npos);
}

TEST_F(FitTest, RefusalsAndTheirExitCodes) {
    const DesignBytes design = designToBytes(defaultDesign());
    files.files["a.vm"] = {design.begin(), design.end()};
    files.files["not.s1p"] = {'#', ' ', 'H', 'Z', ' ', 'S', ' ', 'R', 'I', ' ', 'R', ' ', '5', '0', '\n', '1', 'x', '\n'};
    struct Case {
        std::vector<std::string> arguments;
        int code;
        std::string message;
    };
    const Case cases[] = {
        {{"fit", "--measured", "bench.csv", "--factors", "skinCal"}, kExitUsage,
         "velm: --factors \"skinCal\": the factors are proximityCal, skinResistanceCal, litzDcCal, resonanceCal and "
         "polygonCal, separated by commas\n"},
        {{"fit", "--measured", "bench.csv", "--measured", "bench.csv", "--measured", "bench.csv", "--design", "a.vm"},
         kExitUsage,
         "velm: fit: 3 --measured files and 1 --design file: each measured coil takes its --design, the first the "
         "design options instead\n"},
        {{"fit", "--measured", "nothing.csv"}, kExitNoInput, "velm: --measured \"nothing.csv\": cannot be opened\n"},
        {{"fit", "--measured", "bench.csv", "--measured", "bench.csv", "--design", "none.vm"}, kExitNoInput,
         "velm: --design \"none.vm\": cannot be opened\n"},
        {{"fit"}, kExitUsage, "velm: fit: --measured is required, such as --measured coil.s1p\n"},
    };
    for (const Case& c : cases) {
        const CliRun r = run(c.arguments);
        EXPECT_EQ(r.code, c.code) << c.message;
        EXPECT_EQ(r.err, c.message);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(files.files.count("Cal.txt"), 0u);
    }
    const CliRun bad = run({"fit", "--measured", "not.s1p", "--write", "Cal.txt"});
    EXPECT_EQ(bad.code, kExitDataError);
    EXPECT_EQ(bad.err.rfind("velm: --measured \"not.s1p\" line 2: ", 0), 0u) << bad.err;
    EXPECT_EQ(files.files.count("Cal.txt"), 0u);
}

}  // namespace
}  // namespace velm::cli::test
