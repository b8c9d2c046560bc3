// velm export and velm plot's bad input on in-memory files: what the
// commands write, and every way they refuse. (The PNG files velm plot
// writes are checked in plot_command_test.cpp, which decodes them with
// libpng where the build has it.)
#include <gtest/gtest.h>

#include <algorithm>

#include "cli_fixture.h"
#include "export/circuit_export.h"
#include "support/test_support.h"

namespace velm::cli::test {
namespace {

using velm::test::builtInTables;
const Calibration kCalibration{};

TEST_F(CliTest, ExportSpiceWritesTheSubcircuitOfTheDesign) {
    const CliRun r = run({"export", "spice", "--turns", "12", "--name", "l1"});
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.err, "");
    CoilDesign d = defaultDesign();
    d.turns = 12;
    const CoilResults results = velm::test::evaluate(d);
    EXPECT_EQ(r.out, spiceSubcircuit(d, results, builtInTables(), "l1"));
    // To a file, through a temporary one, naming the design file it started from.
    const DesignBytes design = designToBytes(d);
    files.files["coil.vm"] = {design.begin(), design.end()};
    const CliRun f = run({"export", "spice", "--design", "coil.vm", "--output", "l1.cir"});
    EXPECT_EQ(f.code, 0);
    EXPECT_EQ(f.out, "");
    EXPECT_EQ(files.replaceCalls, 1);
    const auto& bytes = files.files["l1.cir"];
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), spiceSubcircuit(d, results, builtInTables(), "velm_coil", "coil.vm"));
}

TEST_F(CliTest, ExportTouchstoneHasTheSweepsFrequencies) {
    const CliRun r = run({"export", "touchstone", "--from", "1MHz", "--to", "2MHz", "--points", "5"});
    EXPECT_EQ(r.code, 0);
    const std::vector<double> mhz = {1, 1.25, 1.5, 1.75, 2};
    EXPECT_EQ(r.out, touchstoneOnePort(defaultDesign(), ModelContext{&builtInTables(), &kCalibration, false}, mhz).text);
    // Beyond the bounds: clamped, with a note.
    const CliRun clamped = run({"export", "touchstone", "--from", "0", "--to", "2MHz", "--points", "2"});
    EXPECT_EQ(clamped.code, 0);
    EXPECT_EQ(clamped.err, "velm: note: --from 0 is beyond the bounds; 0.001 used\n");
    EXPECT_NE(clamped.out.find("\n1000 "), std::string::npos);  // the 0.001 MHz it was evaluated at
    // More points than single precision tells apart: each frequency once, and a note.
    const CliRun dense = run({"export", "touchstone", "--from", "1MHz", "--to", "1.00001MHz", "--points", "100000"});
    EXPECT_EQ(dense.code, 0);
    EXPECT_EQ(dense.out.find("\n1000000 "), dense.out.rfind("\n1000000 "));
    EXPECT_NE(dense.out.find("\n1000000.1 "), std::string::npos);
    EXPECT_EQ(dense.err,
              "velm: note: 100000 points: the model's single-precision frequencies tell 85 apart in this range; each "
              "is written once\n");
}

TEST_F(CliTest, ExportOfADesignThatCannotBeBuiltSaysWhyAndExitsWithItsError) {
    const CliRun spice = run({"export", "spice", "--turns", "200"});
    EXPECT_EQ(spice.code, 1);
    EXPECT_EQ(spice.out, "");
    EXPECT_EQ(spice.err, "velm: export spice: no RLC model at the design frequency: turns overlap\n");
    // Above the self-resonance the subcircuit has nothing to model, while a
    // Touchstone file keeps the capacitive points.
    EXPECT_EQ(run({"export", "spice", "--frequency", "40MHz"}).code, 5);
    EXPECT_EQ(run({"export", "touchstone", "--from", "30MHz", "--to", "40MHz"}).code, 0);
    const CliRun plot = run({"plot", "--turns", "200", "--png", "q.png"});
    EXPECT_EQ(plot.code, 1);
    EXPECT_EQ(files.files.count("q.png"), 0u);
}

TEST_F(CliTest, PlotAndExportBadInputIsOneLineAndNoOutputAndNoFile) {
    const std::vector<std::vector<std::string>> bad = {
        {"plot", "--png", "q.png", "--size", "800x601"},
        {"plot", "--png", "q.png", "--size", "800"},
        {"plot", "--png", "q.png", "--kind", "capacitance"},
        {"plot", "--png", "q.png", "--grid", "3"},
        {"plot", "--png", "q.png", "--span", "0"},
        {"plot", "--png", "q.png", "--span", "20"},
        {"plot", "--kind", "q"},
        {"plot", "--png", "-", "--terminal"},
        {"plot", "--png", "q.png", "--format", "json"},
        {"export"},
        {"export", "netlist"},
        {"export", "--name", "x", "spice"},
        {"export", "spice", "--name", "1st"},
        {"export", "spice", "--name", "l1 .end"},
        {"export", "spice", "--name", "gnd"},
        {"export", "spice", "--name", "GND"},
        {"export", "spice", "--name", "0"},
        {"export", "spice", "--from", "1MHz"},
        {"export", "touchstone", "--from", "1MHz"},
        {"export", "touchstone", "--from", "1MHz", "--to", "1MHz", "--points", "3"},
        {"export", "touchstone", "--from", "2MHz", "--to", "1MHz"},
        {"export", "touchstone", "--from", "1MHz", "--to", "2MHz", "--points", "0"},
        {"export", "touchstone", "--from", "one", "--to", "2MHz"},
        {"export", "touchstone", "--from", "1MHz", "--to", "2MHz", "--name", "l1"},
    };
    for (const auto& arguments : bad) {
        const CliRun r = run(arguments);
        std::string shown;
        for (const auto& a : arguments) shown += a + " ";
        EXPECT_EQ(r.code, 64) << shown;
        EXPECT_EQ(r.out, "") << shown;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << shown << r.err;
    }
    EXPECT_TRUE(files.files.empty());
}

TEST_F(CliTest, AFileThatCannotBeWrittenIsLeftAsItWasWithNothingBesideIt) {
    files.files["old.s1p"] = {'o', 'l', 'd'};
    files.readOnlyFiles.insert("old.s1p");
    const CliRun r = run({"export", "touchstone", "--from", "1MHz", "--to", "2MHz", "--output", "old.s1p"});
    EXPECT_EQ(r.code, 73);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "velm: --output \"old.s1p\": cannot be written\n");
    // The replace fails half-way (a full disk): the old file stays whole.
    files.readOnlyFiles.clear();
    files.failReplaceAfter = 0;
    files.failForever = true;
    EXPECT_EQ(run({"export", "spice", "--output", "old.s1p"}).code, 73);
    EXPECT_EQ(files.files.size(), 1u);
    EXPECT_EQ(files.files["old.s1p"], (std::vector<std::uint8_t>{'o', 'l', 'd'}));
}

}  // namespace
}  // namespace velm::cli::test
