/*
 * Checks the reader that takes numbers and names one after another from separated text, and the
 * three file formats that feed its values into the tables and the calibration. Reads advance
 * through the text in order, so a caller must ask for values in the order in which the format
 * lists them. Commas and line ends both separate values, and a record may therefore span lines.
 */
#include "design/text_values.h"

#include "support/test_support.h"

namespace velm {
namespace {

// Returns a separate copy for each test, because applying a file changes the tables in place.
Tables freshTables() {
    Tables t;
    buildTables(t);
    return t;
}

TEST(TextValuesTest, NumbersNamesAndSeparators) {
    // Blanks around a value are dropped, but a comma inside quotes belongs to the name. A field
    // that is not a number is still consumed, so x12 reads as 0 and the next read starts after its
    // comma.
    TextValueReader in("  3, Teflon rod ,2.1e0,-.5,+7,\t1e-3\r\n\"Nylon, 6/6\",x12,,1.5abc\nlast");
    EXPECT_EQ(in.readNumber(), 3.0);
    EXPECT_EQ(in.readName(), "Teflon rod");
    EXPECT_EQ(in.readNumber(), 2.1);
    EXPECT_EQ(in.readNumber(), -0.5);
    EXPECT_EQ(in.readNumber(), 7.0);
    EXPECT_EQ(in.readNumber(), 0.001);
    EXPECT_EQ(in.readName(), "Nylon, 6/6");
    EXPECT_EQ(in.readNumber(), 0.0);                    // not a number
    // An empty field yields nullopt here, unlike x12 above, which is present and yields 0.
    // Calibration values depend on this difference.
    EXPECT_EQ(in.readNumberIfPresent(), std::nullopt);  // empty
    EXPECT_EQ(in.readNumber(), 1.5);                    // the number ends where its syntax does
    EXPECT_FALSE(in.atEnd());
    // The abc left over from 1.5abc was skipped with its field; otherwise it would be read as this
    // name.
    EXPECT_EQ(in.readName(), "last");
    EXPECT_TRUE(in.atEnd());
    EXPECT_EQ(in.readNumber(), 0.0);  // missing
}

TEST(TextValuesTest, OnlyTheNumberSyntaxIsRead) {
    // The C function strtod would accept inf, nan and 0x10, so the reader has to apply a narrower
    // syntax of its own.
    const char* zeros[] = {"inf", "nan", "0x10", "-", ".", "e5", "+"};
    for (const char* text : zeros) EXPECT_EQ(TextValueReader(text).readNumber(), 0.0) << text;
    EXPECT_EQ(TextValueReader("1e999").readNumber(), HUGE_VAL);
    EXPECT_EQ(TextValueReader("1e-999").readNumber(), 0.0);
    // An exponent letter without digits is not part of the number, so 12 stands.
    EXPECT_EQ(TextValueReader("12e").readNumber(), 12.0);
}

TEST(FormFileTest, ReplacesRowsAndTracksTheLowestPermittivity) {
    Tables t = freshTables();
    applyFormFile(t, "1,Vacuum,1,0,0,1\r\n");
    EXPECT_EQ(t.dielectric[1].name, "Vacuum");
    EXPECT_EQ(t.dielectric[1].permittivity, 1.0f);
    EXPECT_EQ(t.lowestPermittivityIndex, 1);

    // The values are row, name, permittivity, two loss tangents and the second frequency.
    // Permittivity 0.5 is below the 1 in row 1, so the index moves to 16.
    applyFormFile(t, "16,Foam,0.5,0.001\n0.002,100");  // a record spanning lines
    EXPECT_EQ(t.lowestPermittivityIndex, 16);
    EXPECT_EQ(t.dielectric[16].frequency2, 100.0f);
    EXPECT_EQ(t.dielectric[16].lossTangent2, 0.002f);

    // Raising the held row itself does not move the index.
    applyFormFile(t, "16,Foam,9,0,0,1");
    EXPECT_EQ(t.lowestPermittivityIndex, 16);
}

TEST(FormFileTest, RowsOutsideTheTableAndTrailingBlankLinesAreSkipped) {
    Tables t = freshTables();
    const Tables before = t;
    // Permittivity 0.1 is below that of vacuum, so accepting one of these rows would move the
    // lowest index away from 1.
    applyFormFile(t, "17,Bad,0.1,0,0,1\n0,Zero,0.1,0,0,1\n-3,Neg,0.1,0,0,1\n\n\n");
    for (int i = 1; i <= 16; ++i) EXPECT_EQ(t.dielectric[i].name, before.dielectric[i].name);
    EXPECT_EQ(t.lowestPermittivityIndex, 1);
}

TEST(WireFileTest, ReplacesMetalRows) {
    Tables t = freshTables();
    applyWireFile(t, "2,\"Copper, plated\",1.7e-8\n40,Nothing,1\n");
    EXPECT_EQ(t.metal[2].name, "Copper, plated");
    EXPECT_EQ(t.metal[2].resistivity, 1.7e-8f);
    EXPECT_EQ(t.metal[3].name, "Oxygen-Free Copper");
}

TEST(CalibrationFileTest, FactorsInOrderAndAbsentValuesKeepOne) {
    struct Case {
        const char* text;
        float expected[5];
    } cases[] = {
        {"1.1,0.9", {1.1f, 0.9f, 1, 1, 1}},
        {"1,2,3,4,5,6,7", {1, 2, 3, 4, 5}},
        {"1.1\n0.9\n\n\n", {1.1f, 0.9f, 1, 1, 1}},  // trailing blank lines supply nothing
        {"1.1\r\n0.9\r\n", {1.1f, 0.9f, 1, 1, 1}},
        {"", {1, 1, 1, 1, 1}},
        {"x,2", {0, 2, 1, 1, 1}},  // present but not a number reads as 0
    };
    for (const Case& c : cases) {
        // A new Calibration starts with its five factors at 1, which is what remains where the
        // text supplies no value.
        Calibration cal;
        applyCalibrationFile(cal, c.text);
        // Listed in the order of the values in the file, so the index in a failure message is the
        // position in the text.
        const float got[5] = {cal.proximityCal, cal.skinResistanceCal, cal.litzDcCal, cal.resonanceCal, cal.polygonCal};
        for (int i = 0; i < 5; ++i) EXPECT_EQ(got[i], c.expected[i]) << c.text << " factor " << i;
    }
}

}  // namespace
}  // namespace velm
