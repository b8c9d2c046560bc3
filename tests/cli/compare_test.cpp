// velm compare on in-memory files: a measurement velm export wrote gives
// ratios of 1; one with known deviations gives them back; a file that is
// not a measurement is named with its line, exit code 65, nothing written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "cli_fixture.h"
#include "export/circuit_export.h"
#include "support/test_support.h"

namespace velm::cli::test {
namespace {

TEST_F(CliTest, CompareWithVelmsOwnExportGivesRatiosOfOne) {
    const CliRun e = run({"export", "touchstone", "--from", "1MHz", "--to", "40MHz", "--points", "40", "--parameter",
                          "z", "--format", "ma", "--version", "2", "--output", "coil.s2p"});
    ASSERT_EQ(e.code, 0) << e.err;
    const CliRun r = run({"compare", "--measured", "coil.s2p", "--format", "json"});
    ASSERT_EQ(r.code, 0) << r.err;
    for (const char* key : {"inductance_ratio", "q_ratio", "resistance_ratio", "reactance_ratio"}) {
        std::size_t at = 0;
        int seen = 0;
        while ((at = r.out.find(std::string("\"") + key + "\":", at + 1)) != std::string::npos && seen < 40) {
            EXPECT_NEAR(jsonNumber(r.out, key, at - 1), 1, 1e-6) << key;
            ++seen;
        }
        EXPECT_EQ(seen, 40) << key;
    }
    // The default coil resonates near 34.5 MHz; the interpolation between
    // 1 MHz steps finds it within 0.3 % of the model's srf_hz, and exactly
    // where it finds the model's own reactance cross zero.
    EXPECT_NEAR(jsonNumber(r.out, "measured_srf_hz") / jsonNumber(r.out, "model_srf_hz"), 1, 3e-3);
    EXPECT_NEAR(jsonNumber(r.out, "measured_srf_hz") / jsonNumber(r.out, "model_reactance_zero_hz"), 1, 1e-9);
    EXPECT_NEAR(jsonNumber(r.out, "inductance_ratio_median"), 1, 1e-6);
    EXPECT_NEAR(jsonNumber(r.out, "q_ratio_worst"), 1, 1e-6);
    EXPECT_EQ(jsonNumber(r.out, "points", r.out.find("\"summary\"")), 27);  // below 0.8 x 34.45 MHz
}

TEST_F(CliTest, CompareFindsKnownDeviations) {
    // The model's impedance at 1 to 10 MHz with the resistance doubled and
    // the reactance 5 % up: L ratio 1.05, Q ratio 0.525, in every format.
    std::string csv = "frequency_hz,resistance_ohm,reactance_ohm\n";
    for (int mhz = 1; mhz <= 10; ++mhz) {
        CoilDesign d = defaultDesign();
        d.frequency = static_cast<float>(mhz);
        const CoilResults r = velm::test::evaluate(d);
        char line[128];
        std::snprintf(line, sizeof line, "%d000000,%.17g,%.17g\n", mhz, 2.0 * r.inputImpedance.re,
                      1.05 * r.inputImpedance.im);
        csv += line;
    }
    files.files["bench.csv"] = {csv.begin(), csv.end()};
    const CliRun json = run({"compare", "--measured", "bench.csv", "--format", "json"});
    ASSERT_EQ(json.code, 0) << json.err;
    EXPECT_NEAR(jsonNumber(json.out, "inductance_ratio_median"), 1.05, 1e-6);
    EXPECT_NEAR(jsonNumber(json.out, "q_ratio_median"), 0.525, 1e-6);
    EXPECT_NEAR(jsonNumber(json.out, "resistance_ratio"), 2, 1e-6);
    EXPECT_NE(json.out.find("\"measured_srf_hz\":null"), std::string::npos);  // no zero in 1 to 10 MHz
    const CliRun text = run({"compare", "--measured", "bench.csv"});
    EXPECT_EQ(text.code, 0);
    EXPECT_NE(text.out.find("L ratio median 1.0500, worst 1.0500; Q ratio median 0.5250, worst 0.5250"),
              std::string::npos)
        << text.out;
    const CliRun rows = run({"compare", "--measured", "bench.csv", "--format", "csv"});
    EXPECT_EQ(rows.code, 0);
    EXPECT_NE(rows.out.find("\n10000000,"), std::string::npos);
    EXPECT_NE(rows.err.find("velm: note: below "), std::string::npos);
}

TEST_F(CliTest, CompareRefusesAFileThatIsNotAMeasurement) {
    const std::string bad = "# Hz S RI R 50\n1000000 0.1 0.2\n2000000 0.1\n";
    files.files["bad.s1p"] = {bad.begin(), bad.end()};
    const CliRun r = run({"compare", "--measured", "bad.s1p"});
    EXPECT_EQ(r.code, kExitDataError);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "velm: --measured \"bad.s1p\" line 3: 2 numbers: a one-port's line is a frequency and two numbers\n");
    const CliRun missing = run({"compare", "--measured", "none.s1p"});
    EXPECT_EQ(missing.code, kExitNoInput);
    EXPECT_EQ(missing.err, "velm: --measured \"none.s1p\": cannot be opened\n");
    EXPECT_EQ(run({"compare"}).code, kExitUsage);
    // export's own options keep to its Touchstone form.
    EXPECT_EQ(run({"export", "touchstone", "--from", "1MHz", "--to", "2MHz", "--format", "csv"}).code, kExitUsage);
    EXPECT_EQ(run({"export", "touchstone", "--from", "1MHz", "--to", "2MHz", "--z0", "0"}).code, kExitUsage);
    EXPECT_EQ(run({"export", "spice", "--version", "2"}).code, kExitUsage);
}

}  // namespace
}  // namespace velm::cli::test
