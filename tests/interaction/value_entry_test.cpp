// Typed entries from the keys to the stored value: the grammar of prefixes,
// fractions, thick gauges and Litz wire, the entry limits and clamping, the
// echo on the input line, Backspace, Escape and the history rule.
#include <gtest/gtest.h>

#include <cmath>

#include "interaction/value_entry.h"
#include "main_screen_fixture.h"
#include "design/units.h"

namespace velm {
namespace {

using test::MainScreenTest;

const float kLitzMaximum = 0.00032109389f;

using test::gauge;

void litz330of46(CoilDesign& d) {
    d.strands = 330;
    d.wireDiameter = gauge(46);
}

struct EntryCase {
    const char* what;
    std::function<void(CoilDesign&)> setup;
    int field;
    const char* keys;  // without the closing Enter
    float expected;    // parameter `field` after the commit
    int strands;       // strands after the commit
};

class Entry : public MainScreenTest {
protected:
    void commit(const EntryCase& c) {
        start(c.setup);
        field(c.field);
        type(c.keys);
        type("\r");
    }
};

TEST_F(Entry, GrammarGivesTheStoredValue) {
    const auto solid = [](CoilDesign&) {};
    const auto diameterInches = [](CoilDesign& d) { d.wireByDiameter = 1; };
    const auto diameterMm = [](CoilDesign& d) {
        d.wireByDiameter = 1;
        d.metricUnits = 1;
    };
    const auto perInch = [](CoilDesign& d) { d.turns = static_cast<float>(-19 * kInchesPerMetre); };
    const auto perCm = [](CoilDesign& d) {
        d.turns = -1900;
        d.metricUnits = 1;
    };
    const auto magnet2 = [](CoilDesign& d) { d.strands = -2; };
    const auto metric = [](CoilDesign& d) { d.metricUnits = 1; };
    const float f = 14.0f;
    const EntryCase cases[] = {
        {"frequency", solid, 1, "7.5", 7.5f, 0},
        {"7 characters, then clamped", solid, 1, "123456789", 999.999f, 0},
        {"a second point is ignored", solid, 1, "1..5", 1.5f, 0},
        {"turn count", solid, 2, "25", 25.0f, 0},
        {"too few turns", solid, 2, "1", 2.0f, 0},
        {"turns per inch", perInch, 2, "10", static_cast<float>(-10 * kInchesPerMetre), 0},
        {"turns per centimetre", perCm, 2, "4", -400.0f, 0},
        {"zero turns per inch", perInch, 2, "0", -1.0f, 0},
        {"gauge", solid, 3, "22", gauge(22), 0},
        {"gauge 0", solid, 3, "0", gauge(0), 0},
        {"gauge 00", solid, 3, "00", gauge(-1), 0},
        {"gauge 2/0", solid, 3, "2/0", gauge(-1), 0},
        {"gauge 3/00", solid, 3, "3/00", gauge(-2), 0},
        {"gauge 0000", solid, 3, "0000", gauge(-3), 0},
        {"Litz", solid, 3, "330/46", gauge(46), 330},
        {"Litz strand size only", litz330of46, 3, "/44", gauge(44), 330},
        {"Litz count only", litz330of46, 3, "500/", gauge(46), 500},
        {"Litz count below 3", litz330of46, 3, "2/", gauge(46), 3},
        {"Litz count above 9999", solid, 3, "12345/46", gauge(46), 9999},
        {"plain gauge ends Litz", litz330of46, 3, "18", gauge(18), 0},
        {"Litz strand thicker than gauge 28", solid, 3, "330/20", kLitzMaximum, 330},
        {"thick gauge ends Litz", litz330of46, 3, "2/0", gauge(-1), 0},
        {"magnet wire stays magnet wire", magnet2, 3, "18", gauge(18), -2},
        {"solid 330/ is discarded", solid, 3, "330/", gauge(12), 0},
        {"solid /46 is discarded", solid, 3, "/46", gauge(12), 0},
        {"diameter fraction of an inch", diameterInches, 3, "1/16", static_cast<float>(kMetresPerInch / 16), 0},
        {"Litz by diameter", diameterInches, 3, "100/.004", static_cast<float>(0.004 * kMetresPerInch), 100},
        {"diameter in millimetres", diameterMm, 3, "1.5", static_cast<float>(1.5 * 0.001), 0},
        {"diameter 0 is the smallest wire", diameterInches, 3, "0", 0.00002f, 0},
        {"fraction", solid, 5, "3/4", static_cast<float>(0.75 * kMetresPerInch), 0},
        {"mixed number", solid, 5, "1-3/4", static_cast<float>(1.75 * kMetresPerInch), 0},
        {"only the first minus", solid, 5, "1-2-3", static_cast<float>(1 * kMetresPerInch), 0},
        {"leading minus is ignored", solid, 5, "-5", static_cast<float>(5 * kMetresPerInch), 0},
        {"zero denominator clamps to the maximum", [](CoilDesign& d) { d.strands = 330; }, 5, "3/0", 9.9999f, 330},
        {"solid 3/ is discarded", solid, 5, "3/", static_cast<float>(4 * kMetresPerInch), 0},
        {"millimetres", metric, 5, "25.4", static_cast<float>(25.4 * 0.001), 0},
        {"lead length may be 0", solid, 6, "0", 0.0f, 0},
        {"form wall", solid, 7, "1/8", static_cast<float>(0.125 * kMetresPerInch), 0},
        {"I is ignored on the length", solid, 5, "I3", static_cast<float>(3 * kMetresPerInch), 0},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.what);
        commit(c);
        EXPECT_TRUE(test::sameBits(getParameter(state.design, c.field), c.expected))
            << getParameter(state.design, c.field) << " instead of " << c.expected;
        EXPECT_EQ(state.design.strands, c.strands);
        EXPECT_TRUE(state.loop.entryText.empty());
        if (c.field != 1) {
            EXPECT_TRUE(test::sameBits(state.design.frequency, f));
        }
    }
}

TEST_F(Entry, InsideAndOutsidePrefixesUseTheWireOuterDiameter) {
    const float outer = state.results.wireOuterDiameter;
    EXPECT_TRUE(test::sameBits(outer, gauge(12)));  // solid wire: the bare diameter

    field(kCoilDiameter);
    type("i2\r");
    EXPECT_TRUE(test::sameBits(state.design.coilDiameter, static_cast<float>(2 * kMetresPerInch + outer)));

    field(kCoilLength);
    type("O3\r");
    EXPECT_TRUE(test::sameBits(state.design.coilLength, static_cast<float>(3 * kMetresPerInch - outer)));

    // An outside diameter smaller than the wire comes out negative and
    // clamps to the maximum, as every negative length does.
    field(kCoilDiameter);
    type("O.05\r");
    EXPECT_TRUE(test::sameBits(state.design.coilDiameter, 9.9999f));
}

TEST_F(Entry, PrefixAloneChangesNothingButRedraws) {
    field(kCoilDiameter);
    const CoilDesign before = state.design;
    type("O");
    EXPECT_EQ(state.loop.entryText, "O");
    EXPECT_EQ(line(4), " Coil Diameter >O_      \"   ");
    type("\r");
    EXPECT_EQ(designToBytes(state.design), designToBytes(before));
    EXPECT_EQ(line(4), " Coil Diameter >  2.000 \"   ");
}

TEST_F(Entry, EchoAndBackspace) {
    field(kCoilLength);
    type("1");
    EXPECT_EQ(line(5), " Coil Length   >1_      \"   ");
    type("-3/4");
    EXPECT_EQ(line(5), " Coil Length   >1-3/4_  \"   ");
    type("\b");
    EXPECT_EQ(line(5), " Coil Length   >1-3/_   \"   ");
    EXPECT_EQ(state.loop.entryText, "1-3/");
    type("\b\b\b\b");  // empty again: the stored value comes back
    EXPECT_EQ(line(5), " Coil Length   >  4.000 \"   ");
    EXPECT_TRUE(state.loop.entryText.empty());

    // Echoed in white on blue like the line itself.
    type("5");
    EXPECT_EQ(screen.cell(15, 34).foreground, kWhite);
    EXPECT_EQ(screen.cell(15, 34).background, kBlue);
}

TEST_F(Entry, WireEntryHoldsElevenCharacters) {
    field(kWireDiameter);
    type("/");  // a leading "/" is accepted in the wire field only
    EXPECT_EQ(state.loop.entryText, "/");
    type("\b1234567890123");
    EXPECT_EQ(state.loop.entryText, "12345678901");
    EXPECT_EQ(line(3), " Wire Gauge    >12345678901_");

    // The four-digit Litz count of the diameter form starts one column
    // further left, and so does the echo.
    start([](CoilDesign& d) {
        d.strands = 1200;
        d.wireByDiameter = 1;
        d.wireDiameter = gauge(40);
    });
    field(kWireDiameter);
    type("3");
    EXPECT_EQ(screen.readCell(13, 33), '3');
    EXPECT_EQ(screen.readCell(13, 34), '_');
}

TEST_F(Entry, CharactersThatCannotStartOrRepeatAreIgnored) {
    field(kFrequency);
    type("/-.");  // "/" and "-" cannot start an entry outside the wire field
    EXPECT_EQ(state.loop.entryText, ".");
    type("5/2/");
    EXPECT_EQ(state.loop.entryText, ".5/2");
    state.loop.entryText.clear();
    field(kWireDiameter);
    type("3-3");  // no minus in the wire field
    EXPECT_EQ(state.loop.entryText, "33");
}

TEST_F(Entry, EscapeEndsTheProgramOnlyWithoutAnEntry) {
    EXPECT_FALSE(type("12").endProgram);
    EXPECT_FALSE(type("\x1b").endProgram);
    EXPECT_EQ(state.loop.entryText, "12");
    EXPECT_FALSE(type("\b\b").endProgram);
    EXPECT_TRUE(type("\x1b").endProgram);
}

TEST_F(Entry, CommitRefreshesTheWholePanelAndKeepsTheField) {
    field(kCoilLength);
    state.loop.showFormDetails = true;
    type("2\r");
    EXPECT_EQ(state.loop.currentField, kCoilLength);
    EXPECT_EQ(line(5), " Coil Length   >  2.000 \"   ");
    const std::vector<std::string> expected = redrawn();
    EXPECT_EQ(screenText(screen), expected);  // results and detail lines are current
}

TEST_F(Entry, FrequencyKeepsTheHistoryOtherFieldsClearIt) {
    state.history.offer = HistoryOffer::kUndo;
    state.loop.variedField = kFrequency;
    type("21\r");
    EXPECT_EQ(state.history.offer, HistoryOffer::kUndo);
    EXPECT_EQ(state.loop.variedField, 0);  // a typed value ends its wheel variation

    state.loop.variedField = kFrequency;
    field(kTurns);
    type("21\r");
    EXPECT_EQ(state.history.offer, HistoryOffer::kNone);
    EXPECT_EQ(state.loop.variedField, kFrequency);  // another field's variation goes on

    // A rejected entry changes nothing, not even the history.
    state.history.offer = HistoryOffer::kRedo;
    field(kCoilLength);
    type("3/\r");
    EXPECT_EQ(state.history.offer, HistoryOffer::kRedo);
}

TEST_F(Entry, NavigationAndMaterialKeys) {
    struct Case {
        int code;
        int field, dielectric, metal;
    };
    // From the start: field 1, PVC (11), annealed copper (4).
    const Case cases[] = {
        {13, 2, 11, 4},   // Enter without an entry: next field
        {-80, 3, 11, 4},  // Down
        {-72, 2, 11, 4},  // Up
        {-72, 1, 11, 4},
        {-72, 7, 11, 4},  // 1 wraps to 7
        {-80, 1, 11, 4},  // 7 wraps to 1
        {-71, 1, 10, 4},  // Home: previous dielectric
        {-79, 1, 11, 4},  // End: next
        {-73, 1, 11, 3},  // Page Up: previous metal
        {-81, 1, 11, 4},  // Page Down: next
        {'I', 1, 11, 4},  // prefixes outside their fields: ignored
        {'O', 1, 11, 4},
        {'-', 1, 11, 4},
        {'A', 1, 11, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        state.history.offer = HistoryOffer::kUndo;
        drawActionBar(screen, state);
        EXPECT_FALSE(key(c.code).endProgram);
        EXPECT_EQ(state.loop.currentField, c.field);
        EXPECT_EQ(state.design.dielectricIndex, c.dielectric);
        EXPECT_EQ(state.design.metalIndex, c.metal);
        EXPECT_TRUE(state.loop.entryText.empty());
        const bool materialKey = c.code == -71 || c.code == -79 || c.code == -73 || c.code == -81;
        EXPECT_EQ(state.history.offer, materialKey ? HistoryOffer::kNone : HistoryOffer::kUndo);
        EXPECT_EQ(screenText(screen), redrawn());
    }

    start([](CoilDesign& d) { d.dielectricIndex = 16, d.metalIndex = 1; });
    key(-79);
    key(-73);
    EXPECT_EQ(state.design.dielectricIndex, 1);
    EXPECT_EQ(state.design.metalIndex, 16);
    // A row outside the list, as a file may hold, steps from its nearest row.
    start([](CoilDesign& d) { d.dielectricIndex = 200; });
    key(-71);
    EXPECT_EQ(state.design.dielectricIndex, 15);
}

TEST_F(Entry, LeadingNumber) {
    const struct {
        const char* text;
        double value;
    } cases[] = {{"", 0}, {".", 0}, {"-", 0}, {"12", 12}, {"5.", 5}, {".25", 0.25}, {"-1.5x", -1.5}, {"1-3", 1}, {"1.2.3", 1.2}};
    for (const auto& c : cases) EXPECT_EQ(leadingNumber(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace velm
