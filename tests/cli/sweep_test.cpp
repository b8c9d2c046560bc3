#include <cmath>
#include <sstream>

#include "cli_fixture.h"
#include "platform/memory_graphics.h"
#include "plot/plot_window.h"
#include "support/test_support.h"

namespace velm::cli::test {
namespace {

// A CSV output as rows of fields, with the columns found by their header.
struct Csv {
    std::vector<std::string> header;
    std::vector<std::vector<std::string>> rows;

    explicit Csv(const std::string& text) {
        std::istringstream in(text);
        std::string line;
        bool first = true;
        while (std::getline(in, line)) {
            std::vector<std::string> fields;
            std::string field;
            std::istringstream cells(line);
            while (std::getline(cells, field, ',')) fields.push_back(field);
            if (!line.empty() && line.back() == ',') fields.emplace_back();
            (first ? header : rows.emplace_back()) = fields;
            first = false;
        }
    }
    std::size_t column(const std::string& name) const {
        const auto it = std::find(header.begin(), header.end(), name);
        EXPECT_NE(it, header.end()) << name;
        return static_cast<std::size_t>(it - header.begin());
    }
    double number(std::size_t row, const std::string& name) const {
        return std::strtod(rows[row][column(name)].c_str(), nullptr);
    }
};

// The Q curve the plot window draws for the design.
PlotDrawing plotWindowSweep(const CoilDesign& design) {
    AppState app;
    app.tables = velm::test::builtInTables();
    app.design = design;
    updateParameterBounds(app.bounds, app.design);
    evaluateState(app);
    MemoryGraphicsWindow window;
    PlotWindow plot(window, app);
    plot.run([] {});  // draws once, then the empty script closes the window
    return plot.latest();
}

TEST_F(CliTest, FrequencySweepHasThePlotWindowsPoints) {
    CoilDesign narrow = defaultDesign();
    narrow.plotSpan = 3;
    CoilDesign low = defaultDesign();
    low.frequency = 0.5f;  // the axis starts at 0 MHz, which the plot leaves out
    CoilDesign litz = defaultDesign();
    litz.strands = 330;
    litz.wireDiameter = static_cast<float>(gaugeToDiameter(46));
    litz.frequency = 1.8f;
    for (const CoilDesign& design : {defaultDesign(), narrow, low, litz}) {
        const DesignBytes bytes = designToBytes(design);
        files.files["d.vm"].assign(bytes.begin(), bytes.end());
        const CliRun r = run({"sweep", "--vary", "frequency", "--design", "d.vm"});
        ASSERT_EQ(r.code, 0) << r.err;
        const Csv csv(r.out);
        const PlotDrawing plot = plotWindowSweep(design);
        ASSERT_EQ(csv.rows.size(), static_cast<std::size_t>(201 - plot.firstPoint));
        const std::size_t valid = static_cast<std::size_t>(plot.lastPoint - plot.firstPoint + 1);
        // The plot's curve ends at the first point that cannot be built; the
        // sweep goes on, with that point's error.
        if (valid < csv.rows.size()) {
            EXPECT_NE(csv.rows[valid][csv.column("error_code")], "0");
        }
        for (std::size_t i = 0; i < valid; ++i) {
            const std::size_t p = i + static_cast<std::size_t>(plot.firstPoint);
            const double mhz = plot.axis.lowMHz + static_cast<double>(p) * plot.axis.spanWidth / 200;
            EXPECT_TRUE(velm::test::sameBits(static_cast<float>(csv.number(i, "q")), plot.values[p])) << i;
            EXPECT_TRUE(velm::test::sameBits(static_cast<float>(csv.number(i, "value")),
                                             static_cast<float>(static_cast<double>(static_cast<float>(mhz)) * 1e6)))
                << i;
        }
    }
}

TEST_F(CliTest, HoldInductanceKeepsEveryPointWithinTheTolerance) {
    const CliRun start = run({"calc", "--format", "csv"});
    const double held = Csv(start.out).number(0, "effective_inductance_h");
    struct Case {
        std::vector<std::string> options;
        const char* adjusted;
    };
    const Case cases[] = {
        {{"--vary", "length", "--from", "2in", "--to", "8in", "--points", "13"}, "design_turns"},
        {{"--vary", "length", "--from", "50mm", "--to", "300mm", "--points", "6", "--adjust", "diameter"},
         "design_coil_diameter_m"},
        {{"--vary", "wire", "--from", "10", "--to", "20", "--points", "6", "--adjust", "length"}, "design_coil_length_m"},
        {{"--vary", "frequency", "--from", "3.5MHz", "--to", "30MHz", "--points", "8", "--log"}, "design_turns"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"sweep", "--hold-inductance"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const CliRun r = run(arguments);
        ASSERT_EQ(r.code, 0) << r.err;
        const Csv csv(r.out);
        ASSERT_EQ(csv.rows.size(), std::stoul(c.options[7]));
        for (std::size_t i = 0; i < csv.rows.size(); ++i) {
            SCOPED_TRACE(c.options[1] + " point " + std::to_string(i));
            EXPECT_EQ(csv.rows[i][csv.column("error_code")], "0");
            EXPECT_LT(std::fabs(csv.number(i, "effective_inductance_h") - held), 0.0005 * held);
            EXPECT_EQ(csv.number(i, "adjusted"), csv.number(i, c.adjusted));
            if (i > 0) {
                EXPECT_NE(csv.number(i, c.adjusted), csv.number(i - 1, c.adjusted));
            }
        }
    }
}

TEST_F(CliTest, PointsWhereTheInductanceCannotBeHeldAreReportedNotDropped) {
    // Below about 1.2 inches the turns for 8.75 µH no longer fit.
    const CliRun r = run({"sweep", "--vary", "length", "--from", "0.5in", "--to", "2in", "--points", "4",
                          "--hold-inductance", "--format", "json"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 6);  // "[", four points, "]"
    EXPECT_NE(r.out.find("{\"point\":0,"), std::string::npos);
    EXPECT_NE(r.out.find("\"error_code\":6,\"error\":\"the inductance cannot be held by the turns\""),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("{\"point\":3,"), std::string::npos);
}

// Where the inductance cannot be held the row has the nearest design the
// search found: its adjusted value and its results. At 300 MHz only the
// fewest turns (2, a strip the search's scan steps over) are still below
// the self-resonance; at 0.1 inch no turn count fits, and the row says so.
TEST_F(CliTest, PointsWhereTheInductanceCannotBeHeldHaveTheNearestDesign) {
    const Csv high(run({"sweep", "--vary", "frequency", "--from", "242MHz", "--to", "300MHz", "--points", "2",
                        "--hold-inductance"})
                       .out);
    ASSERT_EQ(high.rows.size(), 2u);
    EXPECT_EQ(high.rows[1][high.column("error_code")], "6");
    EXPECT_EQ(high.number(1, "adjusted"), 2);
    EXPECT_EQ(high.number(1, "design_turns"), 2);
    EXPECT_GT(high.number(1, "effective_inductance_h"), 1.9e-5);
    EXPECT_GT(high.number(1, "q"), 0);
    EXPECT_NE(high.number(1, "adjusted"), high.number(0, "adjusted"));

    const Csv none(run({"sweep", "--vary", "length", "--from", "0.1in", "--to", "2in", "--points", "2",
                        "--hold-inductance"})
                       .out);
    ASSERT_EQ(none.rows.size(), 2u);
    EXPECT_EQ(none.rows[0][none.column("error")],
              "the inductance cannot be held by the turns: no value within its bounds gives a design that can be "
              "built (turns overlap)");
    EXPECT_EQ(none.rows[0][none.column("q")], "");
    EXPECT_EQ(none.rows[1][none.column("error_code")], "0");
}

TEST_F(CliTest, SweepRangeIsReadInTheParametersUnitsAndSpacedEvenlyOrInRatios) {
    Csv csv(run({"sweep", "--vary", "diameter", "--from", "1in", "--to", "3in", "--points", "3"}).out);
    ASSERT_EQ(csv.rows.size(), 3u);
    EXPECT_FLOAT_EQ(static_cast<float>(csv.number(1, "value")), 0.0508f);
    EXPECT_FLOAT_EQ(static_cast<float>(csv.number(2, "design_coil_diameter_m")), 0.0762f);
    csv = Csv(run({"sweep", "--vary", "turns", "--from", "4", "--to", "64", "--points", "5", "--log"}).out);
    EXPECT_FLOAT_EQ(static_cast<float>(csv.number(2, "turns")), 16.0f);
    // Turns per length: value holds the turns per metre swept, as
    // design_turns_per_m does, not the turn count they make.
    csv = Csv(run({"sweep", "--vary", "turns", "--from", "5/in", "--to", "10/in", "--points", "2"}).out);
    EXPECT_FLOAT_EQ(static_cast<float>(csv.number(1, "design_turns_per_m")), 10 / 0.0254f);
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(csv.rows[i][csv.column("value")], csv.rows[i][csv.column("design_turns_per_m")]) << i;
    EXPECT_FLOAT_EQ(static_cast<float>(csv.number(0, "value")), 5 / 0.0254f);
    // A point that cannot be built stays in the sweep with its error.
    csv = Csv(run({"sweep", "--vary", "turns", "--from", "40", "--to", "60", "--points", "3"}).out);
    EXPECT_EQ(csv.rows[2][csv.column("error")], "turns overlap");
    EXPECT_EQ(csv.rows[2][csv.column("q")], "");
    const CliRun clamped = run({"sweep", "--vary", "frequency", "--from", "0", "--to", "2GHz", "--points", "2"});
    EXPECT_EQ(clamped.code, 0);
    // The notes on the range, then each kind of validity note once, with the
    // points it holds for: 1 kHz is under a skin depth of gauge 12, 1 GHz
    // far past the resonance.
    EXPECT_EQ(clamped.err,
              "velm: note: --from 0 is beyond the bounds; 0.001 used\nvelm: note: --to 2GHz is beyond the bounds; "
              "999.999 used\nvelm: note: 1 of 2 points (the first, point 0): Resistance: the wire is 0.98 skin depths "
              "thick, below 1, where the model keeps its high-frequency proximity loss and gives too much resistance "
              "(docs/validation.md#ac-resistance)\nvelm: note: 1 of 2 points (the first, point 1): Inductance and Q: "
              "Freq/SRF 0.84 is above 0.5, where they depend more on the self-capacitance than its accuracy supports "
              "(docs/validation.md#self-resonance)\n");
}

// A wire sweep between two gauges steps in gauge numbers, thick gauges
// included, with --log or without; a diameter at either end steps in
// diameter.
TEST_F(CliTest, WireSweepStepsInGaugesBetweenGaugesAndInDiameterFromADiameter) {
    struct Case {
        std::vector<std::string> range;
        std::vector<double> gauges;  // the points' gauges; empty: diameters evenly spaced
    };
    const Case cases[] = {
        {{"--from", "10", "--to", "20", "--points", "3"}, {10, 15, 20}},
        {{"--from", "10", "--to", "20", "--points", "11"}, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
        {{"--from", "20awg", "--to", "10", "--points", "3", "--log"}, {20, 15, 10}},
        {{"--from", "0000", "--to", "2/0", "--points", "3"}, {-3, -2, -1}},
        {{"--from", "12.5", "--to", "14", "--points", "4"}, {12.5, 13, 13.5, 14}},
        {{"--from", "10", "--to", "0.8118mm", "--points", "3"}, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"sweep", "--vary", "wire", "--turns", "5"};
        arguments.insert(arguments.end(), c.range.begin(), c.range.end());
        const CliRun r = run(arguments);
        ASSERT_EQ(r.code, 0) << r.err;
        const Csv csv(r.out);
        if (c.gauges.empty()) {
            ASSERT_EQ(csv.rows.size(), 3u);
            const double first = csv.number(0, "value"), last = csv.number(2, "value");
            EXPECT_FLOAT_EQ(static_cast<float>(csv.number(1, "value")), static_cast<float>((first + last) / 2));
            EXPECT_FLOAT_EQ(static_cast<float>(last), 0.0008118f);
            continue;
        }
        ASSERT_EQ(csv.rows.size(), c.gauges.size()) << c.range[1];
        for (std::size_t i = 0; i < c.gauges.size(); ++i) {
            EXPECT_FLOAT_EQ(static_cast<float>(csv.number(i, "design_wire_diameter_m")),
                            static_cast<float>(gaugeToDiameter(c.gauges[i])))
                << c.range[1] << " point " << i;
            EXPECT_EQ(csv.rows[i][csv.column("value")], csv.rows[i][csv.column("design_wire_diameter_m")]);
        }
    }
    // The text names the middle point as the gauge-15 wire it is: 1.450 mm.
    const CliRun text = run({"sweep", "--vary", "wire", "--from", "10", "--to", "20", "--points", "3", "--format",
                             "text", "--units", "mm"});
    EXPECT_NE(text.out.find("\n    1   1.44953 mm "), std::string::npos) << text.out;
}

TEST_F(CliTest, SweepOptionsThatDoNotFitAreBadInput) {
    const std::vector<std::vector<std::string>> bad = {
        {"sweep", "--vary", "colour", "--from", "1", "--to", "2"},
        {"sweep", "--vary", "length", "--from", "2in"},
        {"sweep", "--vary", "length", "--from", "2in", "--to", "3in", "--points", "0"},
        {"sweep", "--vary", "lead-length", "--from", "0in", "--to", "3in", "--log"},
        {"sweep", "--vary", "wire", "--from", "330/46", "--to", "12"},
        {"sweep", "--vary", "turns", "--from", "10", "--to", "20", "--hold-inductance"},
        {"sweep", "--vary", "turns", "--from", "10", "--to", "20", "--adjust", "length"},
        {"sweep", "--vary", "frequency", "--span", "20"},
    };
    for (const auto& arguments : bad) {
        const CliRun r = run(arguments);
        EXPECT_EQ(r.code, 64) << arguments[2];
        EXPECT_TRUE(r.out.empty());
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
}

// Options that would each give the range, where one of them would go
// unused: refused, the message naming both.
TEST_F(CliTest, SweepRefusesARangeGivenTwiceOrAnEndWithNoPoint) {
    struct Case {
        std::vector<std::string> options;
        std::vector<std::string> named;
    } cases[] = {
        {{"--vary", "frequency", "--span", "3", "--from", "1MHz", "--to", "30MHz"}, {"--span", "--from"}},
        {{"--vary", "frequency", "--span", "3", "--to", "30MHz"}, {"--span", "--to"}},
        {{"--vary", "length", "--span", "3", "--from", "2in", "--to", "3in"}, {"--span", "length"}},
        {{"--vary", "length", "--from", "2in", "--to", "3in", "--points", "1"}, {"--points 1", "--to"}},
        {{"--vary", "frequency", "--from", "1MHz", "--to", "30MHz", "--points", "1", "--format", "text"},
         {"--points 1", "--to"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> arguments = {"sweep"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        const CliRun r = run(arguments);
        EXPECT_EQ(r.code, 64) << r.err;
        EXPECT_EQ(r.out, "");
        for (const std::string& name : c.named) EXPECT_NE(r.err.find(name), std::string::npos) << name << ": " << r.err;
    }
    // What stays: --span alone, and one point where both ends agree (in any unit).
    EXPECT_EQ(run({"sweep", "--vary", "frequency", "--span", "3"}).code, 0);
    const CliRun one = run({"sweep", "--vary", "length", "--from", "1in", "--to", "25.4mm", "--points", "1"});
    EXPECT_EQ(one.code, 0) << one.err;
    EXPECT_EQ(Csv(one.out).rows.size(), 1u);
}

// Text rows go out as they are computed, each aligned to the widest cell of
// its column over the whole sweep (Q has one digit at 1 kHz and three
// later); the table is the one CSV's rows give, row for row.
TEST_F(CliTest, SweepTextIsWrittenAsItGoesAndAlignedOverEveryRow) {
    const std::vector<std::string> range = {"sweep", "--vary", "frequency", "--from", "1kHz", "--to", "30MHz",
                                            "--points", "20000"};
    std::vector<std::string> arguments = range;
    arguments.insert(arguments.end(), {"--format", "text"});
    const CliRun text = run(arguments);
    ASSERT_EQ(text.code, 0) << text.err;
    EXPECT_GT(text.outWrites, 10u);
    const Csv csv(run(range).out);
    std::istringstream lines(text.out);
    std::string header;
    std::getline(lines, header);
    EXPECT_NE(header.find(" frequency  inductance    Q  resistance          SRF  error"), std::string::npos) << header;
    const auto width = [](const std::string& s) {
        return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) {
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        }));
    };
    std::size_t row = 0;
    for (std::string line; std::getline(lines, line) && line.rfind("Note: ", 0) != 0; ++row) {
        // Every valid row ends where the SRF column ends, before "  error",
        // and begins with its point number, right-aligned under "point".
        EXPECT_EQ(width(line), width(header) - 7) << line;
        EXPECT_EQ(std::stoul(line.substr(0, 5)), row) << line;
        ASSERT_LT(row, csv.rows.size());
        const std::string q = std::to_string(static_cast<long>(std::nearbyint(csv.number(row, "q"))));
        EXPECT_NE(line.find("  " + q + "  "), std::string::npos) << line << " Q " << q;
    }
    EXPECT_EQ(row, csv.rows.size());
}

}  // namespace
}  // namespace velm::cli::test
