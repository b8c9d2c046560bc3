// The whole program on the in-memory console with the real panels: a coil
// changed by keys and clicks as a user does it, read back from the screen
// the console shows and from the design saved at the end.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/screen_panels.h"
#include "scenario.h"
#include "support/test_support.h"

namespace velm {
namespace {

using test::Scenario;

TEST(ProgramScenario, CoilChangedByKeysAndClicks) {
    Scenario s;
    ConsolePanels consolePanels;
    s.realPanels = &consolePanels;
    std::string duringEntry, afterCommit, afterWheel;
    int dielectricDuringEntry = 0;
    auto row = [&](int r) { return s.screen.rowText(r).substr(17, 28); };
    s.input.click(kLeftButton, 35, 13)  // the value of Coil Diameter takes the input
        .key("i")
        .key("1")
        .key(".")
        .key("5")
        .click(kLeftButton, 5, 7)        // swallowed while the entry is open
        .wheel(1, 20, 11)
        .happen([&] {
            duringEntry = row(14);
            dielectricDuringEntry = s.state.design.dielectricIndex;
        })
        .key("\r")
        .happen([&] { afterCommit = row(14); })
        .click(kLeftButton, 5, 3)        // Teflon
        .click(kLeftButton, 19, 12)      // the wire word: magnet wire of build 1
        .click(kMiddleButton, 35, 13)        // the "1" of the diameter's inches
        .wheel(1, 25, 16)                // anywhere over the input panel
        .happen([&] { afterWheel = row(14); })
        .key("\x1b");
    EXPECT_EQ(s.run(), 0);

    EXPECT_EQ(duringEntry, " Coil Diameter >I1.5_   \"   ");
    EXPECT_EQ(dielectricDuringEntry, 11);
    const double outer = gaugeToDiameter(12);  // solid gauge-12 wire when the entry was committed
    const auto typed = static_cast<float>(1.5 * 0.0254 + outer);
    EXPECT_EQ(afterCommit.substr(0, 24), " Coil Diameter >  1.581 ");
    EXPECT_EQ(afterWheel.substr(0, 24), " Coil Diameter >  2.581 ");

    const CoilDesign saved = s.savedDesign();
    EXPECT_EQ(saved.dielectricIndex, 3);
    EXPECT_EQ(saved.strands, -1);
    EXPECT_TRUE(test::sameBits(saved.coilDiameter,
                               static_cast<float>(std::nearbyint(typed / 0.0000254 + 1000) * 0.0000254)));
    EXPECT_TRUE(test::sameBits(saved.frequency, 14.0f));
}

}  // namespace
}  // namespace velm
