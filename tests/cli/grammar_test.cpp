// The option grammar: every unit, gauge and wire form, the inside, outside
// and overall dimensions, materials by name and row, turns per length and
// the byte choices, each as the design it leaves; then every class of bad
// input with its message and exit code.
#include <cstring>

#include "cli_fixture.h"
#include "design/tables.h"

namespace velm::cli::test {
namespace {

void expectSameDesign(const CoilDesign& actual, const CoilDesign& expected, const std::string& name) {
    SCOPED_TRACE(name);
    for (int p = kFrequency; p <= kFormWall; ++p)
        EXPECT_FLOAT_EQ(getParameter(actual, p), getParameter(expected, p)) << "parameter " << p;
    EXPECT_EQ(actual.strands, expected.strands);
    EXPECT_EQ(actual.dielectricIndex, expected.dielectricIndex);
    EXPECT_EQ(actual.metalIndex, expected.metalIndex);
    EXPECT_EQ(actual.formShape, expected.formShape);
    EXPECT_EQ(actual.formType, expected.formType);
    EXPECT_EQ(actual.rodCount, expected.rodCount);
    EXPECT_EQ(actual.radiationMode, expected.radiationMode);
    EXPECT_EQ(actual.wireByDiameter, expected.wireByDiameter);
    EXPECT_EQ(actual.metricUnits, expected.metricUnits);
}

float gauge(double g) { return static_cast<float>(gaugeToDiameter(g)); }

struct GrammarCase {
    const char* name;
    std::vector<std::string> arguments;
    void (*expect)(CoilDesign&);  // the default design changed as the options say
};

const GrammarCase kGrammar[] = {
    {"metres", {"--length", "0.0508m"}, [](CoilDesign& d) { d.coilLength = 0.0508f; }},
    {"centimetres", {"--length", "5.08cm"}, [](CoilDesign& d) { d.coilLength = 0.0508f; }},
    {"millimetres", {"--length", "50.8mm"}, [](CoilDesign& d) { d.coilLength = 0.0508f; }},
    {"micrometres", {"--length", "50800um"}, [](CoilDesign& d) { d.coilLength = 0.0508f; }},
    {"micrometres with the micro sign", {"--length", "50800\xC2\xB5m"}, [](CoilDesign& d) { d.coilLength = 0.0508f; }},
    {"inches", {"--length", "2in"}, [](CoilDesign& d) { d.coilLength = 0.0508f; }},
    {"inch sign", {"--length", "2\""}, [](CoilDesign& d) { d.coilLength = 0.0508f; }},
    {"mils", {"--length", "2000mil"}, [](CoilDesign& d) { d.coilLength = 0.0508f; }},
    {"feet", {"--lead-length", "0.5ft"}, [](CoilDesign& d) { d.leadLength = 0.1524f; }},
    {"a blank before the unit", {"--length", "50.8 mm"}, [](CoilDesign& d) { d.coilLength = 0.0508f; }},
    {"bare length in inches", {"--diameter", "1.5"}, [](CoilDesign& d) { d.coilDiameter = 0.0381f; }},
    {"mixed number", {"--length", "1-3/4in"}, [](CoilDesign& d) { d.coilLength = 1.75f * 0.0254f; }},
    {"bare fraction", {"--form-wall", "1/4"}, [](CoilDesign& d) { d.formWall = 0.00635f; }},
    {"zero lead length", {"--lead-length", "0"}, [](CoilDesign& d) { d.leadLength = 0; }},
    {"MHz", {"--frequency", "7.1MHz"}, [](CoilDesign& d) { d.frequency = 7.1f; }},
    {"Hz with an exponent", {"--frequency", "7.1e6Hz"}, [](CoilDesign& d) { d.frequency = 7.1f; }},
    {"kHz", {"--frequency", "7100khz"}, [](CoilDesign& d) { d.frequency = 7.1f; }},
    {"GHz", {"--frequency", "0.0071GHz"}, [](CoilDesign& d) { d.frequency = 7.1f; }},
    {"bare frequency in MHz", {"--frequency", "7.1"}, [](CoilDesign& d) { d.frequency = 7.1f; }},
    {"gauge", {"--wire", "22"}, [](CoilDesign& d) { d.wireDiameter = gauge(22); }},
    {"gauge with awg", {"--wire", "22awg"}, [](CoilDesign& d) { d.wireDiameter = gauge(22); }},
    {"fractional gauge", {"--wire", "12.5"}, [](CoilDesign& d) { d.wireDiameter = gauge(12.5); }},
    {"gauge 0", {"--wire", "0"}, [](CoilDesign& d) { d.wireDiameter = gauge(0); }},
    {"gauge 00", {"--wire", "00"}, [](CoilDesign& d) { d.wireDiameter = gauge(-1); }},
    {"gauge 2/0", {"--wire", "2/0"}, [](CoilDesign& d) { d.wireDiameter = gauge(-1); }},
    {"gauge 0000", {"--wire", "0000"}, [](CoilDesign& d) { d.wireDiameter = gauge(-3); }},
    {"gauge 4/0", {"--wire", "4/0"}, [](CoilDesign& d) { d.wireDiameter = gauge(-3); }},
    {"diameter in millimetres", {"--wire", "1.5mm"},
     [](CoilDesign& d) { d.wireDiameter = 0.0015f, d.wireByDiameter = 1; }},
    {"diameter in inches", {"--wire", "0.05in"},
     [](CoilDesign& d) { d.wireDiameter = 0.00127f, d.wireByDiameter = 1; }},
    {"Litz strands/gauge", {"--wire", "330/46"}, [](CoilDesign& d) { d.strands = 330, d.wireDiameter = gauge(46); }},
    {"Litz strands/diameter", {"--wire", "100/0.1mm"},
     [](CoilDesign& d) { d.strands = 100, d.wireDiameter = 0.0001f, d.wireByDiameter = 1; }},
    {"Litz strand count clamped", {"--wire", "2/46"}, [](CoilDesign& d) { d.strands = 3, d.wireDiameter = gauge(46); }},
    {"magnet wire", {"--wire", "14", "--magnet-wire", "2"},
     [](CoilDesign& d) { d.strands = -2, d.wireDiameter = gauge(14); }},
    {"inside diameter adds the wire", {"--inside-diameter", "2in"},
     [](CoilDesign& d) { d.coilDiameter = static_cast<float>(0.0508 + gauge(12)); }},
    {"outside diameter takes the wire off", {"--outside-diameter", "2in"},
     [](CoilDesign& d) { d.coilDiameter = static_cast<float>(0.0508 - gauge(12)); }},
    {"overall length takes the wire off", {"--overall-length", "4in"},
     [](CoilDesign& d) { d.coilLength = static_cast<float>(0.1016 - gauge(12)); }},
    {"outside diameter of magnet wire takes its insulation off", {"--wire", "12", "--magnet-wire", "1", "--outside-diameter", "2in"},
     [](CoilDesign& d) { d.strands = -1, d.coilDiameter = static_cast<float>(0.0508 - 0.0825 * 0.0254); }},
    {"dielectric by name", {"--dielectric", "teflon"}, [](CoilDesign& d) { d.dielectricIndex = 3; }},
    {"dielectric by row", {"--dielectric", "16"}, [](CoilDesign& d) { d.dielectricIndex = 16; }},
    {"metal with dashes", {"--metal", "hard-drawn-copper"}, [](CoilDesign& d) { d.metalIndex = 6; }},
    {"metal with blanks and capitals", {"--metal", "Stainless 316L"}, [](CoilDesign& d) { d.metalIndex = 16; }},
    {"metal with a dash in its name", {"--metal", "aluminum-1199-o"}, [](CoilDesign& d) { d.metalIndex = 9; }},
    {"metal by row", {"--metal", "1"}, [](CoilDesign& d) { d.metalIndex = 1; }},
    {"turns", {"--turns", "12.5"}, [](CoilDesign& d) { d.turns = 12.5f; }},
    {"turns per inch", {"--turns-per-length", "10/in"}, [](CoilDesign& d) { d.turns = -10 / 0.0254f; }},
    {"turns per centimetre", {"--turns-per-length", "4/cm"}, [](CoilDesign& d) { d.turns = -400; }},
    {"turns per metre", {"--turns-per-length", "250/m"}, [](CoilDesign& d) { d.turns = -250; }},
    {"turns clamped to the maximum", {"--turns", "20000"}, [](CoilDesign& d) { d.turns = 9999.99f; }},
    {"frequency clamped to the minimum", {"--frequency", "0"}, [](CoilDesign& d) { d.frequency = 0.001f; }},
    {"shape, form, rods and radiation", {"--shape", "hexagon", "--form", "inner-tubes", "--rods", "6", "--radiation", "both"},
     [](CoilDesign& d) { d.formShape = 2, d.formType = 4, d.rodCount = 6, d.radiationMode = 3; }},
};

TEST_F(CliTest, GrammarOfTheDesignOptions) {
    for (const GrammarCase& c : kGrammar) {
        CoilDesign expected = defaultDesign();
        c.expect(expected);
        expectSameDesign(designAfter(c.arguments), expected, c.name);
    }
}

TEST_F(CliTest, BareLengthsAreInTheDesignFilesUnits) {
    CoilDesign metric = defaultDesign();
    metric.metricUnits = 1;
    const DesignBytes bytes = designToBytes(metric);
    files.files["metric.vm"].assign(bytes.begin(), bytes.end());
    const CoilDesign d = designAfter({"--design", "metric.vm", "--length", "80", "--turns-per-length", "3/cm"});
    EXPECT_FLOAT_EQ(d.coilLength, 0.08f);
    EXPECT_FLOAT_EQ(d.turns, -300.0f);
    EXPECT_EQ(d.metricUnits, 1);
}

TEST_F(CliTest, MaterialNamesAreTheListsAfterTheCustomisationFiles) {
    const std::string form = "1,Vacuum Tube Glass,1,0,0,1\n";
    const std::string wire = "16,Nichrome,1.1e-6\n";
    files.files["Form.txt"].assign(form.begin(), form.end());
    files.files["Wire.txt"].assign(wire.begin(), wire.end());
    const CoilDesign d = designAfter({"--dielectric", "vacuum-tube-glass", "--metal", "NICHROME"});
    EXPECT_EQ(d.dielectricIndex, 1);
    EXPECT_EQ(d.metalIndex, 16);
    EXPECT_EQ(run({"calc", "--metal", "stainless-316l"}).code, 64);  // the row's old name is gone
    const CliRun r = run({"calc", "--metal", "16", "--format", "json"});
    EXPECT_NE(r.out.find("\"metal\":\"Nichrome\""), std::string::npos);
}

// Names fold case as Unicode text does for the Latin letters (Latin-1
// Supplement and Latin Extended-A as UTF-8, beside ASCII); a letter with no
// one-letter folding, such as sharp s, matches itself alone.
TEST_F(CliTest, MaterialNamesFoldTheCaseOfLatinLetters) {
    const std::string form = "1,Verre Borosilicat\xC3\xA9,1,0,0,1\n2,\xC5\xBD\xC3\xA1rovka,1,0,0,1\n3,Stra\xC3\x9F" "e,1,0,0,1\n";
    const std::string wire = "16,\xC5\x81\xC3\xB3" "d\xC5\xBA Bronze,1.1e-7\n";
    files.files["Form.txt"].assign(form.begin(), form.end());
    files.files["Wire.txt"].assign(wire.begin(), wire.end());
    struct Case {
        const char* option;
        std::string name;
        int row;  // 0: refused
    };
    const Case cases[] = {
        {"--dielectric", "VERRE-BOROSILICAT\xC3\x89", 1},  // E acute, capital
        {"--dielectric", "\xC5\xBE\xC3\x81ROVKA", 2},        // z caron small, A acute capital
        {"--dielectric", "STRA\xC3\x9F" "E", 3},                 // sharp s as it is
        {"--dielectric", "strasse", 0},                          // not folded to ss
        {"--dielectric", "verre borosilicate", 0},               // no accent is another letter
        {"--metal", "\xC5\x82\xC3\x93" "D\xC5\xB9-BRONZE", 16},  // L stroke small, O acute and Z acute capital
    };
    for (const Case& c : cases) {
        const CliRun r = run({"calc", c.option, c.name, "--format", "json"});
        if (c.row == 0) {
            EXPECT_EQ(r.code, 64) << c.name;
            continue;
        }
        EXPECT_EQ(r.code, 0) << c.name << r.err;
        const std::string key = std::string(c.option).substr(2) + "_row";
        EXPECT_EQ(jsonNumber(r.out, key), c.row) << c.name;
    }
}

TEST_F(CliTest, LitzStrandSizeOrCountAloneChangesTheDesignsLitzWire) {
    CoilDesign litz = defaultDesign();
    litz.strands = 330;
    litz.wireDiameter = gauge(46);
    const DesignBytes bytes = designToBytes(litz);
    files.files["litz.vm"].assign(bytes.begin(), bytes.end());
    CoilDesign d = designAfter({"--design", "litz.vm", "--wire", "/44"});
    EXPECT_EQ(d.strands, 330);
    EXPECT_FLOAT_EQ(d.wireDiameter, gauge(44));
    d = designAfter({"--design", "litz.vm", "--wire", "500/"});
    EXPECT_EQ(d.strands, 500);
    EXPECT_FLOAT_EQ(d.wireDiameter, gauge(46));
    // A solid size ends Litz wire.
    EXPECT_EQ(designAfter({"--design", "litz.vm", "--wire", "18"}).strands, 0);
}

TEST_F(CliTest, ClampedValuesAreNoted) {
    const CliRun r = run({"calc", "--turns", "20000", "--frequency", "1500MHz"});
    EXPECT_NE(r.out.find("Note: --turns 20000 is above the maximum; 9999.99 turns used"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Note: --frequency 1500MHz is above the maximum; 999.999 MHz used"), std::string::npos)
        << r.out;
    const CliRun json = run({"calc", "--wire", "0.001mm", "--format", "json"});
    EXPECT_NE(json.out.find("\"notes\":[\"--wire 0.001mm is below the minimum; 0.000787402 in used\"]"),
              std::string::npos)
        << json.out;
}

struct BadInput {
    std::vector<std::string> arguments;
    int code;
    const char* message;
};

const BadInput kBadInput[] = {
    {{"calc", "--foo"}, 64, "velm: calc: unknown option \"--foo\"; velm calc --help lists the options\n"},
    {{"calc", "12"}, 64, "velm: calc: unexpected argument \"12\"; options take the form --name VALUE\n"},
    {{"calc", "--wire"}, 64, "velm: calc: --wire needs a value, such as --wire 330/46\n"},
    {{"sweep", "--from", "1", "--to", "2"}, 64, "velm: sweep: --vary is required, such as --vary length\n"},
    {{"calc", "--turns-per-length", "10"}, 64,
     "velm: --turns-per-length \"10\": turns per length take a unit: 10/in, 4/cm, 4/mm or 400/m\n"},
    {{"solve", "--inductance", "10"}, 64,
     "velm: --inductance \"10\": an inductance takes a unit: H, mH, uH (or \xC2\xB5H), nH or pH (8.75uH)\n"},
    {{"calc", "--dielectric", "nylon"}, 64,
     "velm: --dielectric \"nylon\": not a form material; the names are Air, Styrofoam, Teflon, Polypropene, "
     "HDPE, Polystyrene, PLA, Plexiglas, Lexan, ABS, PVC, PETE, Delrin, Steatite, Fiberglass, Phenolic, or a row "
     "1 to 16\n"},
    {{"calc", "--metal", "17"}, 64, nullptr},
    {{"calc", "--shape", "oval"}, 64, "velm: --shape \"oval\": one of round, octagon, hexagon or square\n"},
    {{"calc", "--turns", "1e999"}, 64,
     "velm: --turns \"1e999\": a number of turns, such as 19 or 12.5 (the number does not fit a double)\n"},
    {{"calc", "--turns", "nan"}, 64, nullptr},
    {{"calc", "--frequency", "inf"}, 64,
     "velm: --frequency \"inf\": a frequency is a number with Hz, kHz, MHz or GHz (14MHz, 7.1e6Hz); a bare "
     "number is in MHz\n"},
    {{"calc", "--length", "4 furlongs"}, 64, nullptr},
    {{"calc", "--length", "3/0in"}, 64, nullptr},
    {{"calc", "--wire", "13/0"}, 64, "velm: --wire \"13/0\": a thick gauge is 0, 00, 000 or 0000 (1/0 to 4/0)\n"},
    {{"calc", "--wire", "00000"}, 64, "velm: --wire \"00000\": a thick gauge is 0, 00, 000 or 0000 (1/0 to 4/0)\n"},
    {{"calc", "--wire", "12q"}, 64, nullptr},
    {{"calc", "--wire", "330/46", "--magnet-wire", "2"}, 64, nullptr},
    {{"calc", "--turns", "19", "--turns-per-length", "5/in"}, 64,
     "velm: --turns-per-length \"5/in\": sets the same value as --turns; give one of them\n"},
    {{"calc", "--outside-diameter", "1mm"}, 64,
     "velm: --outside-diameter \"1mm\": not larger than the wire's outside diameter, 0.0808081 in\n"},
    {{"calc", "--format", "xml"}, 64, "velm: --format \"xml\": the formats are text, json or csv\n"},
    {{"calc", "--design", "missing.vm"}, 66, "velm: --design \"missing.vm\": cannot be opened\n"},
    {{"calc", "--design", "request.bin"}, 66,
     "velm: --design \"request.bin\": 36 bytes; a design file has exactly 39 (36 bytes is a batch request)\n"},
};

TEST_F(CliTest, BadInputIsOneLineOnStandardErrorNothingOnStandardOutputAndNoFile) {
    files.files["request.bin"].assign(36, 0);
    for (const BadInput& c : kBadInput) {
        std::vector<std::string> arguments = c.arguments;
        arguments.insert(arguments.begin() + 1, {"--save", "out.vm"});
        files.files.erase("out.vm");
        const CliRun r = run(arguments);
        SCOPED_TRACE(c.arguments[1] + " " + (c.arguments.size() > 2 ? c.arguments[2] : ""));
        EXPECT_EQ(r.code, c.code);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(r.err.rfind("velm: ", 0), 0u) << r.err;
        if (c.message != nullptr) {
            EXPECT_EQ(r.err, c.message);
        }
        EXPECT_EQ(files.files.count("out.vm"), 0u);
    }
}

}  // namespace
}  // namespace velm::cli::test
