#include <gtest/gtest.h>

#include <vector>

#include "plot_fixture.h"
#include "support/test_support.h"

namespace velm::test {
namespace {

using PlotWindow = PlotTest;

TEST_F(PlotWindow, OpensShowsTheQCurveOfTheDesignAndLeavesItUnchanged) {
    const CoilDesign before = app.design;
    const CoilResults results = app.results;
    window.pushKey("\x1B");
    window.pushKey("G");  // never read: Escape has closed the window
    EXPECT_EQ(run(), PlotOutcome::kClosed);

    EXPECT_EQ(window.openedSizes(), (std::vector<std::pair<int, int>>{{800, 600}}));
    EXPECT_EQ(window.title(), "4.90");
    EXPECT_FALSE(window.isOpen());
    EXPECT_FALSE(window.scriptDone());
    EXPECT_EQ(flushCount, 1);
    EXPECT_TRUE(sameBits(app.design.frequency, before.frequency));
    EXPECT_TRUE(sameBits(app.results.qualityFactor, results.qualityFactor));

    // A yellow curve over a dark grey frame, with the axis labels in light grey.
    EXPECT_EQ(raster().paletteEntry(kCurveColour), (Rgb{255, 255, 0}));
    EXPECT_EQ(raster().paletteEntry(kRecalledCurveColour), (Rgb{165, 165, 0}));  // 41 of 63
    EXPECT_GT(countShown(kCurveColour), 700);
    EXPECT_GT(countShown(kMajorGridColour), 5000);
    const PlotDrawing& d = latestPlotDrawing();
    EXPECT_EQ(d.axis.lowMHz, 6);
    EXPECT_EQ(d.axis.highMHz, 22);
    EXPECT_EQ(d.lastPoint, 200);
    const PlotSize& s = size();
    EXPECT_TRUE(textShown(s.x0 + 1 - 0.5 * s.charWidth, s.frequencyLabelY, "6", kLabelColour));
    EXPECT_TRUE(textShown(s.x0 + 16 * d.xs + 1 - s.charWidth, s.frequencyLabelY, "22", kLabelColour));
    EXPECT_TRUE(textShown(std::nearbyint(s.x0 - 2 - 3 * s.charWidth), s.y0 + s.valueLabelLift, "550", kLabelColour));
    const double middle = s.y0 + d.ys * (d.values[100] - d.valueAxis.lowValue);
    EXPECT_TRUE(textShown(200 * 323 * 0.005, middle - 8, "Q", kLabelColour));
}

TEST_F(PlotWindow, BelowOneMegahertzTheAxisRunsFromZeroInFifths) {
    app.design.frequency = 0.5f;
    run();
    const PlotDrawing& d = latestPlotDrawing();
    ASSERT_EQ(d.axis.lowMHz, 0);
    ASSERT_EQ(d.axis.highMHz, 1);
    EXPECT_EQ(d.firstPoint, 1);  // no point at 0 MHz
    const PlotSize& s = size();
    const char* labels[] = {"0", "0.2", "0.4", "0.6", "0.8", "1"};
    for (int k = 0; k <= 5; ++k) {
        const double x = s.x0 + k / 5.0 * d.xs;
        const double len = std::string(labels[k]).size();
        EXPECT_TRUE(textShown(x + 1 - len * s.charWidth / 2, s.frequencyLabelY, labels[k], kLabelColour)) << labels[k];
        // A major line every 0.2 MHz: the column is grid-coloured wherever the
        // curve does not cross it.
        const int column = raster().toPixel(x, 0).x;
        int grid = 0, rows = 0;
        for (int y = raster().toPixel(0, kPlotTop).y; y <= raster().toPixel(0, s.y0).y; ++y, ++rows)
            grid += window.shownPixel(column, y) == kMajorGridColour;
        EXPECT_GT(grid, rows * 9 / 10) << labels[k];
    }
}

TEST_F(PlotWindow, FourMegahertzWideLabelsEveryMegahertzLinesEveryHalf) {
    app.design.frequency = 10;
    app.design.plotSpan = 4;
    run();
    const PlotDrawing& d = latestPlotDrawing();
    ASSERT_EQ(d.axis.spanWidth, 4);
    const PlotSize& s = size();
    auto gridColumn = [&](double mhz) {
        const int column = raster().toPixel(s.x0 + mhz * d.xs, 0).x;
        return window.shownPixel(column, raster().toPixel(0, 300).y) == kMajorGridColour &&
               window.shownPixel(column, raster().toPixel(0, 60).y) == kMajorGridColour;
    };
    for (int half = 0; half <= 8; ++half) EXPECT_TRUE(gridColumn(half / 2.0)) << half;
    EXPECT_FALSE(gridColumn(0.25));
    for (int k = 0; k <= 4; ++k) {
        const std::string t = std::to_string(8 + k);
        EXPECT_TRUE(textShown(s.x0 + k * d.xs + 1 - t.size() * s.charWidth / 2, s.frequencyLabelY, t, kLabelColour));
    }
}

TEST_F(PlotWindow, ClicksStepThroughTheKindsAndRightClickSwitchesGroups) {
    std::vector<int> kinds;
    auto record = [&](MemoryGraphicsWindow&) { kinds.push_back(plotKindIndex(app.plot.kind)); };
    for (const unsigned button : {1u, 1u, 1u, 2u, 1u, 1u, 1u, 2u}) {
        window.pushClick(button);
        window.pushAction(record);
    }
    run();
    EXPECT_EQ(kinds, (std::vector<int>{1, 2, 0, 3, 4, 5, 3, 0}));
}

TEST_F(PlotWindow, RlcKindsCarryATag) {
    app.plot.kind = plotKindAt(3);
    run();
    const PlotSize& s = size();
    EXPECT_TRUE(textShown(s.noticeX + s.tagOffset(), 464, "RLC", kLabelColour));
    EXPECT_EQ(raster().paletteEntry(kCurveColour), (Rgb{0, 255, 255}));
}

TEST_F(PlotWindow, KeysForGridAndLegend) {
    std::vector<int> grids;
    auto record = [&](MemoryGraphicsWindow&) { grids.push_back(app.settings.plotGrid); };
    for (const char* key : {"G", "g", "G"}) {
        window.pushKey(key);
        window.pushAction(record);
    }
    bool legendShown = false;
    window.pushKey("x");
    window.pushAction([&](MemoryGraphicsWindow& w) {
        Raster probe;
        probe.reset(w.raster().width(), w.raster().height());
        probe.cellText(10, size().legendColumn, " R click  RLC model    ", 7, 0);
        legendShown = true;
        for (std::size_t i = 0; i < w.shownPixels().size(); ++i)
            if (probe.page(0)[i] == 7 && w.shownPixels()[i] != 7) legendShown = false;
    });
    run();
    EXPECT_EQ(grids, (std::vector<int>{2, 5, 0}));
    EXPECT_TRUE(legendShown);
}

TEST_F(PlotWindow, ResizingStepsThroughTheSizesAndKeepsTheWindowCentred) {
    app.settings.plotWindowPosition = packWindowPosition({500, 400});
    window.setPlacement({0, 0});
    for (const char* key : {"+", "+", "-", "-", "-", "-"}) {
        window.pushIdle();  // the wait notes where the window is while idle
        window.pushKey(key);
    }
    run();
    EXPECT_EQ(window.openedSizes(),
              (std::vector<std::pair<int, int>>{{800, 600}, {1024, 768}, {800, 600}, {640, 480}, {512, 384}}));
    EXPECT_EQ(window.moves(), (std::vector<WindowPosition>{{500, 400}, {388, 316}, {500, 400}, {580, 460}, {644, 508}}));
    EXPECT_EQ(app.settings.plotScreenMode, 16);
    EXPECT_EQ(app.settings.plotWindowPosition, packWindowPosition({644, 508}));
}

TEST_F(PlotWindow, AGrownWindowAndASavedPositionKeepTheTitleBarOnTheScreen) {
    // 800 x 600 where the system put it, near the top left: 1024 x 768 kept
    // centred would start at -109, -62.
    window.setPlacement({3, 22});
    window.setScreens({{0, 0, 1280, 1024}}, 24);
    window.pushIdle();
    window.pushKey("+");
    window.pushIdle();
    window.pushKey("-");
    window.pushIdle();
    run();
    EXPECT_EQ(window.moves(), (std::vector<WindowPosition>{{-109, -62}, {112, 84}}));
    // What the wait stored is where the window went: the next opening, and
    // the settings file, keep it on the screen.
    EXPECT_EQ(app.settings.plotWindowPosition, packWindowPosition({112, 84}));
    EXPECT_EQ(window.position(), (WindowPosition{112, 84}));

    // A saved position off the screen, as an older run left it.
    SetUp();
    window = MemoryGraphicsWindow{};
    window.setScreens({{0, 0, 1280, 1024}}, 24);
    app.settings.plotScreenMode = 20;
    app.settings.plotWindowPosition = packWindowPosition({-109, -62});
    window.pushIdle();
    run();
    EXPECT_EQ(app.settings.plotWindowPosition, packWindowPosition({0, 0}));
}

TEST_F(PlotWindow, WheelChangesTheSpanButNotOnTheFirstTurnNorBeyondItsLimits) {
    struct Case {
        int span, direction, turns, expected;
    };
    const Case cases[] = {
        {5, +1, 1, 6},   {5, -1, 1, 4},  {19, +1, 3, 19}, {1, -1, 3, 1},
        {5, -1, 2, 2},  // 3 would keep the 11..17 axis of 4
        {10, +1, 1, 12},  // 11 would give the same 6..22 axis, so the span steps on
    };
    for (const Case& c : cases) {
        SetUp();
        app.design.plotSpan = static_cast<std::uint8_t>(c.span);
        // The wheel moved while the console had it: the first reading after
        // opening only sets where the wheel stands.
        window.pushMouse({true, 0, 0, 40, 0});
        for (int i = 0; i < c.turns; ++i) window.pushWheel(c.direction);
        run();
        EXPECT_EQ(app.design.plotSpan, c.expected) << c.span << " " << c.direction << " x" << c.turns;
        window = MemoryGraphicsWindow{};
    }
}

TEST_F(PlotWindow, EventWaitReportsOnlyNewPressesAndDropsTypedAheadKeys) {
    window.pushTypedAhead({"a", "b"});
    window.pushMouse({true, 0, 0, 0, 1});  // held on entry: not a press
    window.pushMouse({true, 0, 0, 0, 0});
    window.pushMouse({true, 0, 0, 0, 2});
    window.pushKey("\xFFH");
    ASSERT_TRUE(window.open(640, 480));
    waitPlotEvent();
    EXPECT_EQ(app.event.keyCode, 'A');
    waitPlotEvent();
    EXPECT_EQ(app.event.keyCode, 0);
    EXPECT_FALSE(app.event.leftClick);
    EXPECT_TRUE(app.event.rightClick);
    waitPlotEvent();
    EXPECT_EQ(app.event.keyCode, -72);  // Up
    waitPlotEvent();
    EXPECT_EQ(app.event.keyCode, -107);  // the close button
    EXPECT_EQ(app.settings.plotWindowPosition, packWindowPosition(window.position()));
}

TEST_F(PlotWindow, ACloseRequestAmongTypedAheadKeysIsKept) {
    window.pushTypedAhead({"a", std::string(kCloseRequestKey), "b"});
    ASSERT_TRUE(window.open(640, 480));
    waitPlotEvent();
    EXPECT_EQ(app.event.keyCode, -107);
}

TEST_F(PlotWindow, WithoutADisplayNothingChanges) {
    window.setDisplayAvailable(false);
    app.savedCurveState = SavedCurveState::kRecalled;
    const CoilDesign before = app.design;
    EXPECT_EQ(run(), PlotOutcome::kNoDisplay);
    EXPECT_EQ(designToBytes(app.design), designToBytes(before));
    EXPECT_EQ(app.savedCurveState, SavedCurveState::kRecalled);
    EXPECT_EQ(flushCount, 0);
}

TEST_F(PlotWindow, PacksPositionsInSignedHalves) {
    for (const WindowPosition p : {WindowPosition{0, 0}, {672, 368}, {-34, 52}, {-1, -1}, {32767, -32768}})
        EXPECT_EQ(unpackWindowPosition(packWindowPosition(p)), p);
    EXPECT_EQ(packWindowPosition({672, 368}), 0x017002A0);
}

}  // namespace
}  // namespace velm::test
