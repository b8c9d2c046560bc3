/*
 * Checks the two material lists, the detail lines under them on row 18, and the help pages. The
 * list tests change the design or its tables, ask drawPanels for a single part by its redraw flag,
 * and look at both the cells that should change and those that should not. List row r is drawn on
 * screen row r + 1. The help tests call drawHelpPage directly and compare every line with
 * helpPageLine and a few with fixed text.
 */
#include <gtest/gtest.h>

#include <string>

#include "panel_fixture.h"

namespace velm {
namespace {

using test::defaultState;

TEST(MaterialLists, DielectricDetailShowsPermittivityAndLossTangent) {
    AppState state = defaultState();
    state.loop.showFormDetails = true;
    ConsoleScreen s;
    drawPanels(s, state, kDielectricDetail);
    // The default dielectric is PVC, and its two numbers fill the 13 cells from column 3 to 15
    // completely.
    EXPECT_EQ(screenText(s, 18, 3, 13), "2.88 0.015599");
    EXPECT_EQ(s.cell(18, 3), (ScreenCell{'2', kDarkGrey, kBlack}));
}

TEST(MaterialLists, MetalDetailShowsConductivityAndSkinDepth) {
    struct Case {
        int metal;
        int metric;
        const char* text;
    };
    // Conductivity is relative to annealed copper, metal 4, which reads 100.0%. Skin depth goes
    // with the inverse root of conductivity: silver at 108.4% gives 0.70 / 1.041 = 0.67 mil. In
    // metric units the same depth is shown in µm, with 25.4 µm to the mil.
    const Case cases[] = {
        {4, 0, "100.0%      0.70 mil"},
        {4, 1, "100.0%       17.7 µm"},
        {1, 0, "108.4%      0.67 mil"},
        {16, 0, "  2.3%      4.55 mil"},
    };
    for (const Case& c : cases) {
        AppState state = defaultState();
        state.design.metalIndex = static_cast<std::uint8_t>(c.metal);
        state.design.metricUnits = static_cast<std::uint8_t>(c.metric);
        // The skin depth is read from the results, so a new metal has to be evaluated before
        // drawing; otherwise the line would pair the new conductivity with the old depth.
        test::reevaluate(state);
        state.loop.showMetalDetails = true;
        ConsoleScreen s;
        drawPanels(s, state, kMetalDetail);
        EXPECT_EQ(screenText(s, 18, 48, 20), c.text) << c.metal << " " << c.metric;
        EXPECT_EQ(s.cell(18, 67).foreground, kDarkGrey);
    }
}

TEST(MaterialLists, HiddenDetailLinesAreBlank) {
    AppState state = defaultState();
    ConsoleScreen s = test::markedScreen();
    // The detail flags are still off, yet both draws write blanks. This is how a detail line
    // disappears after it is switched off.
    drawPanels(s, state, kDielectricDetail);
    drawPanels(s, state, kMetalDetail);
    EXPECT_EQ(screenText(s, 18, 3, 13), std::string(13, ' '));
    EXPECT_EQ(screenText(s, 18, 48, 20), std::string(20, ' '));
    EXPECT_EQ(s.readCell(18, 16), '@');
    EXPECT_EQ(s.readCell(18, 68), '@');
}

// Choosing another dielectric redraws all sixteen rows; only the new choice
// is black on light grey.
TEST(MaterialLists, OnlyTheDesignsRowIsMarked) {
    AppState state = defaultState();
    ConsoleScreen s;
    drawPanels(s, state, kDielectricList);
    state.design.dielectricIndex = 3;
    // Drawn over the first list on the same screen, so the former choice on list row 11 has to get
    // its ordinary colours back.
    drawPanels(s, state, kDielectricList);
    for (int r = 1; r <= 16; ++r) {
        const ColourPair expected = r == 3 ? kCurrentChoiceColours : kDielectricColours;
        for (int c = 3; c <= 15; ++c) {
            // ASSERT stops at the first wrong cell instead of reporting up to 208 of them.
            ASSERT_EQ(s.cell(r + 1, c).foreground, expected.foreground) << r << "," << c;
            ASSERT_EQ(s.cell(r + 1, c).background, expected.background) << r << "," << c;
        }
    }
    EXPECT_EQ(screenText(s, 4, 3, 13), " Teflon      ");

    drawPanels(s, state, kMetalList);
    // Metal 4 stands on screen row 5, and the row above it shows the ordinary magenta.
    EXPECT_EQ(s.cell(5, 48).background, kLightGrey);
    EXPECT_EQ(s.cell(4, 48).background, kMagenta);
    EXPECT_EQ(screenText(s, 17, 48, 20), " Stainless 316L     ");
}

// A byte outside 1..16 from a design file marks the row the model uses.
TEST(MaterialLists, OutOfRangeChoiceMarksTheNearestRow) {
    AppState state = defaultState();
    // 200 is taken as 16, the last metal, which stands on screen row 17.
    state.design.metalIndex = 200;
    ConsoleScreen s;
    drawPanels(s, state, kMetalList);
    EXPECT_EQ(s.cell(17, 48).background, kLightGrey);
}

TEST(MaterialLists, ToggledDetailRedrawsOnlyTheDetailLine) {
    AppState state = defaultState();
    state.loop.showFormDetails = true;
    state.loop.showMetalDetails = true;
    ConsoleScreen s = test::markedScreen();
    drawPanels(s, state, kDielectricDetail);
    drawPanels(s, state, kMetalDetail);
    for (int row = 1; row <= 17; ++row) EXPECT_EQ(screenRowText(s, row), std::string(69, '@')) << row;
}

TEST(MaterialLists, LongCustomNameRunsIntoTheCellsToItsRight) {
    AppState state = defaultState();
    // Table entry 2 is drawn on list row 2, screen row 3.
    state.tables.dielectric[2].name = " Polytetrafluoroethylene";
    ConsoleScreen s = test::markedScreen();
    drawPanels(s, state, kDielectricList);
    // The name has 24 characters with its leading blank and runs from column 3 to 26, across the
    // gap and into the results panel. Names are not cut to the 13 cells of the list, so the '@' in
    // column 27 marks where it ends.
    EXPECT_EQ(screenText(s, 3, 3, 25), " Polytetrafluoroethylene@");
    EXPECT_EQ(s.cell(3, 20).background, kGreen);
}

TEST(HelpPages, EachLineFillsOneRowFromRow2) {
    for (int page = 1; page <= 3; ++page) {
        ConsoleScreen s = test::markedScreen();
        drawHelpPage(s, page);
        EXPECT_EQ(screenRowText(s, 1), std::string(69, '@'));
        for (int line = 1; line <= kHelpPageLines; ++line) {
            const std::string text = helpPageLine(page, line);
            ASSERT_LE(text.size(), 68u) << page << ":" << line;
            // A help row is one blank plus up to 68 characters, which fills the 69 columns.
            std::string row(1, ' ');
            row += readableText(text);
            // The padding is counted from the raw text because readableText can make one character
            // into several bytes. With 60 characters and one µ the row holds 62 bytes, and 8
            // blanks are added: 70 bytes for 69 cells.
            row.resize(row.size() + 68 - text.size(), ' ');
            EXPECT_EQ(screenRowText(s, line + 1), row) << page << ":" << line;
            for (int c = 1; c <= 69; ++c) {
                ASSERT_EQ(s.cell(line + 1, c).foreground, kLightGrey);
                ASSERT_EQ(s.cell(line + 1, c).background, kBlack);
            }
        }
    }
}

TEST(HelpPages, KeepTheirFixedText) {
    ConsoleScreen s;
    drawHelpPage(s, 1);
    EXPECT_EQ(screenText(s, 2, 1, 69), " Coil form relative permittivity (dielectric constant) affects self- ");
    EXPECT_EQ(screenText(s, 17, 1, 64), " support the wire. Click on their number if the coil is round.  ");
    drawHelpPage(s, 2);
    // The sentence asks for a click on the inch sign for millimetres.
    EXPECT_EQ(screenText(s, 14, 1, 65), " Coil Diameter for polygon diagonal, Form Wall for options, and \"");
    EXPECT_EQ(screenText(s, 15, 1, 9), " for mm. ");
    drawHelpPage(s, 3);
    EXPECT_EQ(screenText(s, 10, 1, 40), " Litz model assumes 30 µm outer insulati");
    // The screen holds µ as the single byte 0xE6; screenText turns it into the readable form
    // compared above.
    EXPECT_EQ(s.readCell(10, 24), 0xE6);
    EXPECT_EQ(screenText(s, 17, 1, 57), " nonconductive. Velm accounts for none of these effects. ");
    EXPECT_EQ(screenRowText(s, 18), std::string(69, ' '));

    // Page numbers outside 1 to 3 draw nothing and leave the screen as it was.
    ConsoleScreen none = test::markedScreen();
    drawHelpPage(none, 4);
    drawHelpPage(none, 0);
    for (int row = 1; row <= kScreenRows; ++row) EXPECT_EQ(screenRowText(none, row), std::string(69, '@'));
}

}  // namespace
}  // namespace velm
