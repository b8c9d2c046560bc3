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
        {"x,2", {1, 2, 1, 1, 1}},  // not a number reads as 0, which is no factor
        {"\xef\xbb\xbf" "1.1,0.9", {1.1f, 0.9f, 1, 1, 1}},  // a UTF-8 byte-order mark
    };
    for (const Case& c : cases) {
        Calibration cal;
        applyCalibrationFile(cal, textOfFile(c.text));
        const float got[5] = {cal.proximityCal, cal.skinResistanceCal, cal.litzDcCal, cal.resonanceCal, cal.polygonCal};
        for (int i = 0; i < 5; ++i) EXPECT_EQ(got[i], c.expected[i]) << c.text << " factor " << i;
    }
}

// What a file holds that cannot be a row or a factor is not applied, and
// each such record is reported with the line it starts on.
TEST(CustomizationRecordsTest, RecordsThatAreNotAppliedKeepTheTableAndSayWhere) {
    enum File { kForm, kWire, kCal };
    struct Case {
        File file;
        const char* text;
        std::vector<int> lines;  // of the records not applied
    } cases[] = {
        {kForm, "2,Foo", {1}},                                  // cut short by the end of the file
        {kForm, "1,Vacuum,1,0,0,1\n2,Foo,3", {2}},
        {kForm, "2,Foo,0,0,0,1\n", {1}},                        // permittivity 0
        {kForm, "2,Foo,-2,0,0,1\r\n5,Bar,1e-60,0,0,1\n", {1, 2}},  // negative; too small for a float
        {kForm, "17,Bad,2,0,0,1\n\n\n", {1}},                  // no row 17; the blank lines are no record
        {kWire, "3,Myrtle", {1}},
        {kWire, "3,Myrtle,0\n4,\"Tin, hot\",-1e-7\n", {1, 2}},
        {kCal, "1.1,0,-1\n\n2", {1, 1}},
    };
    const Tables built = freshTables();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Tables t = built;
        Calibration cal;
        const std::vector<SkippedRecord> skipped = c.file == kForm   ? applyFormFile(t, c.text)
                                                   : c.file == kWire ? applyWireFile(t, c.text)
                                                                     : applyCalibrationFile(cal, c.text);
        std::vector<int> lines;
        for (const SkippedRecord& s : skipped) lines.push_back(s.line);
        EXPECT_EQ(lines, c.lines);
        for (int row = 2; row <= 16; ++row) {
            EXPECT_EQ(t.dielectric[row].name, built.dielectric[row].name) << row;
            EXPECT_EQ(t.metal[row].resistivity, built.metal[row].resistivity) << row;
        }
        EXPECT_EQ(t.lowestPermittivityIndex, built.lowestPermittivityIndex);
    }
    Calibration cal;
    applyCalibrationFile(cal, "1.1,0,-1\n\n2");
    EXPECT_EQ(cal.proximityCal, 1.1f);
    EXPECT_EQ(cal.skinResistanceCal, 1.0f);
    EXPECT_EQ(cal.litzDcCal, 1.0f);
    EXPECT_EQ(cal.resonanceCal, 1.0f);  // the blank line is an empty value
    EXPECT_EQ(cal.polygonCal, 2.0f);

    // The record before the short one stands.
    Tables t = built;
    applyFormFile(t, "1,Vacuum,1,0,0,1\n2,Foo,3");
    EXPECT_EQ(t.dielectric[1].name, "Vacuum");
}

TEST(CustomizationRecordsTest, ByteOrderMarksAndUtf16AreText) {
    const std::string form = "3,Te\xc3\xb6" "flon,2.5,0.0002,0.00015,3000\r\n";
    std::string le = "\xff\xfe", be = "\xfe\xff";
    const std::u16string wide = u"3,Te\u00f6flon,2.5,0.0002,0.00015,3000\r\n";
    for (char16_t unit : wide) {
        le += static_cast<char>(unit & 0xff);
        le += static_cast<char>(unit >> 8);
        be += static_cast<char>(unit >> 8);
        be += static_cast<char>(unit & 0xff);
    }
    for (const std::string& bytes : {"\xef\xbb\xbf" + form, le, be, form}) {
        Tables t = freshTables();
        EXPECT_TRUE(applyFormFile(t, textOfFile(bytes)).empty());
        EXPECT_EQ(t.dielectric[3].name, "Te\xc3\xb6" "flon");
        EXPECT_EQ(t.dielectric[3].permittivity, 2.5f);
    }
    // A surrogate pair, an unpaired surrogate and an odd last byte.
    EXPECT_EQ(textOfFile(std::string("\xff\xfe\x3d\xd8\x00\xde\x00\xd8x\x00y", 11)),
              "\xf0\x9f\x98\x80\xef\xbf\xbdx\xef\xbf\xbd");
}

}  // namespace
}  // namespace velm
