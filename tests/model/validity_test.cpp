#include "model/validity.h"

#include <string>
#include <vector>

#include "support/test_support.h"

namespace velm {
namespace {

using test::evaluate;

std::vector<std::string> sections(const std::vector<ValidityNote>& notes) {
    std::vector<std::string> out;
    for (const ValidityNote& n : notes) out.push_back(n.section);
    return out;
}

TEST(ValidityNotesTest, NoneForTheDefaultDesign) {
    const CoilDesign d = defaultDesign();
    EXPECT_TRUE(validityNotes(d, evaluate(d)).empty());
}

// One design in each region the validation page marks, each changed from
// the default in as few fields as it takes, and one just inside each limit.
TEST(ValidityNotesTest, OneNoteInEachRegionAndNoneJustInside) {
    auto with = [](auto change) {
        CoilDesign d = defaultDesign();
        change(d);
        return d;
    };
    struct Case {
        const char* name;
        CoilDesign design;
        std::vector<std::string> expected;
    } cases[] = {
        // 2 turns of gauge 12 on 10 inches: length/diameter 0.1.
        {"short coil", with([](CoilDesign& d) { d.turns = 2; d.coilDiameter = 0.254f; d.coilLength = 0.0254f; }),
         {"self-capacitance"}},
        {"just long enough", with([](CoilDesign& d) { d.turns = 2; d.coilDiameter = 0.1f; d.coilLength = 0.0201f; }), {}},
        // 300 turns of 0.3 mm wire, 1 cm across and 25 cm long, at 1 MHz.
        {"long coil", with([](CoilDesign& d) {
             d.frequency = 1; d.turns = 300; d.wireDiameter = 0.0003f; d.coilDiameter = 0.01f; d.coilLength = 0.25f;
         }),
         {"self-capacitance"}},
        {"just short enough", with([](CoilDesign& d) {
             d.frequency = 1; d.turns = 300; d.wireDiameter = 0.0003f; d.coilDiameter = 0.01f; d.coilLength = 0.199f;
         }),
         {}},
        // The default at 24 MHz, Freq/SRF about 0.7.
        {"near resonance", with([](CoilDesign& d) { d.frequency = 24; }), {"self-resonance"}},
        {"below half the SRF", with([](CoilDesign& d) { d.frequency = 16; }), {}},
        // 48 turns of gauge 12 in 4 inches at 1 MHz: a pitch of 1.03 wire diameters.
        {"close pitch", with([](CoilDesign& d) { d.frequency = 1; d.turns = 48; }), {"ac-resistance"}},
        {"pitch of 1.06 diameters", with([](CoilDesign& d) { d.frequency = 1; d.turns = 46.5f; }), {}},
        // At 1 kHz gauge 12 is under one skin depth (2.1 mm) thick.
        {"thin wire at low frequency", with([](CoilDesign& d) { d.frequency = 0.001f; }), {"ac-resistance"}},
        {"a little thicker", with([](CoilDesign& d) { d.frequency = 0.0011f; }), {}},
        // Litz has its own resistance formula: neither resistance note.
        {"Litz at low frequency", with([](CoilDesign& d) {
             d.frequency = 0.01f; d.strands = 50; d.wireDiameter = 0.0001f;
         }),
         {}},
        // Gauge 12 (2.05 mm) on a smaller diameter: wire/diameter 0.08 and 0.07,
        // about the limit where the page's thick wire departs by 1 %.
        {"thick wire", with([](CoilDesign& d) { d.coilDiameter = 0.02566f; }), {"thick-wire-on-a-small-form"}},
        {"wire a little thinner", with([](CoilDesign& d) { d.coilDiameter = 0.02933f; }), {}},
        // The default without its former (length/diameter 2), then stretched
        // and shrunk to just inside and outside Pettit's span.
        {"free coil", with([](CoilDesign& d) { d.formWall = 0; }), {"measured-coils"}},
        {"free coil at 8.7", with([](CoilDesign& d) { d.formWall = 0; d.coilLength = 8.7f * d.coilDiameter; }),
         {"measured-coils"}},
        {"free coil at 8.8", with([](CoilDesign& d) { d.formWall = 0; d.coilLength = 8.8f * d.coilDiameter; }), {}},
        {"free coil at 1.66", with([](CoilDesign& d) { d.formWall = 0; d.coilLength = 1.66f * d.coilDiameter; }),
         {"measured-coils"}},
        {"free coil at 1.64", with([](CoilDesign& d) { d.formWall = 0; d.coilLength = 1.64f * d.coilDiameter; }), {}},
        {"the same coil on its former", with([](CoilDesign& d) { d.coilLength = 4.0f * d.coilDiameter; }), {}},
        // Phillips' first coil: 240 turns of heavy #24 magnet wire close-wound
        // on 5.25 in at 180 kHz (3.3 skin depths, pitch 1.11 diameters); the
        // same at 120 kHz (2.7 skin depths) and spaced to 1.3 diameters.
        {"close-wound LF coil", with([](CoilDesign& d) {
             d.frequency = 0.18f; d.turns = 240; d.wireDiameter = 0.000511f; d.strands = -2;
             d.coilDiameter = 0.1340f; d.coilLength = 0.1362f;
         }),
         {"measured-coils"}},
        {"close-wound at 120 kHz", with([](CoilDesign& d) {
             d.frequency = 0.12f; d.turns = 240; d.wireDiameter = 0.000511f; d.strands = -2;
             d.coilDiameter = 0.1340f; d.coilLength = 0.1362f;
         }),
         {}},
        {"spaced LF coil", with([](CoilDesign& d) {
             d.frequency = 0.18f; d.turns = 240; d.wireDiameter = 0.000511f; d.strands = -2;
             d.coilDiameter = 0.1340f; d.coilLength = 240 * 1.3f * 0.000511f;
         }),
         {}},
        // Several at once, in their fixed order.
        {"short, close and near resonance", with([](CoilDesign& d) {
             d.frequency = 4.5f; d.turns = 8; d.coilDiameter = 0.254f; d.coilLength = 0.0166f;
             d.wireDiameter = 0.002f;
         }),
         {"self-capacitance", "self-resonance", "ac-resistance"}},
    };
    for (const Case& c : cases) {
        const CoilResults r = evaluate(c.design);
        ASSERT_EQ(r.errorCode, kValid) << c.name;
        const std::vector<ValidityNote> notes = validityNotes(c.design, r);
        EXPECT_EQ(sections(notes), c.expected) << c.name << ": Freq/SRF " << frequencyRatio(r);
        for (const ValidityNote& n : notes) {
            EXPECT_EQ(n.text.find('\n'), std::string::npos) << n.text;
            EXPECT_EQ(n.text.rfind(std::string(n.quantity) + ": ", 0), 0u) << n.text;
            const std::string link = std::string(" (") + kValidationPage + "#" + n.section + ")";
            EXPECT_EQ(n.text.substr(n.text.size() - link.size()), link) << n.text;
            // Every note says which way the figure is likely off, whole.
            const std::string before = n.text.substr(0, n.text.size() - link.size());
            EXPECT_TRUE(before.ends_with("too high") || before.ends_with("too low") || before.ends_with("resistance") ||
                        before.ends_with("supports") || before.ends_with("dominate") || before.ends_with("thickens"))
                << n.text;
        }
    }
}

TEST(ValidityNotesTest, NoneWhenTheDesignCannotBeBuilt) {
    CoilDesign d = defaultDesign();
    d.turns = 1.5f;  // fewer than 2 turns, and 1.5 turns per 4 inches is a wide pitch
    d.coilLength = 0.01f;
    const CoilResults r = evaluate(d);
    ASSERT_NE(r.errorCode, kValid);
    EXPECT_TRUE(validityNotes(d, r).empty());
}

}  // namespace
}  // namespace velm
