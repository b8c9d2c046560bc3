/*
 * Checks wire gauge conversion, the built-in dielectric, metal, litz and magnet wire tables, and
 * the lookups that read them. Lookups work on the shared tables from builtInTables, while tests
 * that change a table build their own with buildTables, so the shared one stays as built. Table
 * rows for materials count from 1 to 16. Expected values repeat the same order of float32 rounding
 * as the tables, because many comparisons are exact.
 */
#include "design/tables.h"

#include "support/test_support.h"

namespace velm {
namespace {

using test::builtInTables;

TEST(GaugeTest, GaugeAndDiameterConvert) {
    // Gauge 36 gives 0.000127 rounded to float32 and widened again, which is not the same double
    // as the plain literal.
    EXPECT_EQ(gaugeToDiameter(36), static_cast<double>(0.000127f));
    EXPECT_REL(gaugeToDiameter(12), 0.0020525, 1e-4);
    EXPECT_REL(gaugeToDiameter(-1), 0.009266, 1e-3);  // gauge "00"
    EXPECT_NEAR(diameterToGauge(gaugeToDiameter(12)), 12.0, 1e-5);
    EXPECT_NEAR(diameterToGauge(0.000127), 36.0, 1e-12);
}

// The two flags decide the unit of the size. With both zero it is a gauge; by diameter it is
// inches, so 0.1 becomes 0.1 * 0.0254 = 0.00254 m; with metric units as well it is millimetres, so
// 2.0 becomes 0.002 m.
TEST(GaugeTest, WireSizeFollowsTheDesignsPresentation) {
    CoilDesign d{};
    EXPECT_EQ(wireSizeToDiameter(12, d), gaugeToDiameter(12));
    d.wireByDiameter = 1;
    EXPECT_DOUBLE_EQ(wireSizeToDiameter(0.1, d), 0.00254);
    d.metricUnits = 1;
    EXPECT_DOUBLE_EQ(wireSizeToDiameter(2.0, d), 0.002);
}

TEST(TablesTest, BuiltInRowsAreConvertedToSiUnitsInFloat32) {
    const Tables& t = builtInTables();
    EXPECT_EQ(t.dielectric[11].permittivity, 2.88f);
    EXPECT_EQ(t.dielectric[7].frequency2, 45.0f);
    EXPECT_EQ(t.metal[4].resistivity, 1.7241e-8f);
    EXPECT_EQ(t.metal[16].resistivity, 7.398e-7f);
    EXPECT_REL(t.litzSegment[0].strandDiameter, 0.000321, 1e-3);  // gauge 28
    EXPECT_REL(t.litzSegment[9].strandDiameter, 0.0000316, 1e-2);  // gauge 48
    EXPECT_EQ(t.litzSegment[10].strandDiameter, 0.00002f);
    // Row 61 is one past the last litz row, so this entry serves as the end of segment 10.
    EXPECT_EQ(t.litzSegment[11].firstRow, 61);
    EXPECT_EQ(t.litzRow[60].strands, 1000);
    // The product is formed in double and narrowed once; multiplying in float could differ in the
    // last bit.
    EXPECT_EQ(t.litzRow[1].outerDiameter, static_cast<float>(0.14 * 0.0254));
    EXPECT_EQ(t.litzRow[55].outerDiameter, static_cast<float>(0.1235 * 0.001));
    // strands x ohms per metre / reference resistivity, the resistance first rounded to float32
    EXPECT_EQ(t.litzRow[1].inverseStrandArea,
              static_cast<float>(66.0 * static_cast<float>(1.06 * 0.0032808398950131233) * (1.0 / 1.7241e-8)));
    // This row's resistance is already in ohms per metre, so the factor from ohms per 1000 feet
    // used for row 1 is absent.
    EXPECT_EQ(t.litzRow[56].inverseStrandArea, static_cast<float>(60.0 * 1.0375f * (1.0 / 1.7241e-8)));
    EXPECT_EQ(t.magnetWire.bareDiameter[1], static_cast<float>(gaugeToDiameter(12)));
    // The first index is the wire size and the second the build: row 5, build 1 is the value that
    // a lookup of gauge 20 with build 1 returns.
    EXPECT_EQ(t.magnetWire.outerDiameter[5][1], static_cast<float>(0.0335 * 0.0254));
    EXPECT_EQ(t.lowestPermittivityIndex, 1);
}

// Dielectric names are padded to 12 characters and metal names to 19, each behind one space. A
// longer name keeps its full length, so the 25-character one ends up with 26.
TEST(TablesTest, NamesArePaddedBehindOneSpaceButNeverCut) {
    Tables t;
    buildTables(t);
    t.dielectric[2].name = "Twelve chars";
    t.metal[3].name = std::string(25, 'x');
    padTableNames(t);
    EXPECT_EQ(t.dielectric[1].name, " Air         ");
    EXPECT_EQ(t.dielectric[2].name, " Twelve chars");
    EXPECT_EQ(t.metal[1].name, " Silver             ");
    EXPECT_EQ(t.metal[1].name.size(), 20u);
    EXPECT_EQ(t.metal[3].name, " " + std::string(25, 'x'));
}

TEST(TablesTest, LossTangentBlendsWithThePowerPointSix) {
    const Tables& t = builtInTables();
    EXPECT_EQ(lossTangentAt(t, 11, 1.0), t.dielectric[11].lossTangent1);
    EXPECT_EQ(lossTangentAt(t, 11, 0.5), t.dielectric[11].lossTangent1);
    EXPECT_EQ(lossTangentAt(t, 11, 3000.0), t.dielectric[11].lossTangent2);
    EXPECT_EQ(lossTangentAt(t, 11, 5000.0), t.dielectric[11].lossTangent2);
    // The blend runs from 1 to 3000 MHz. At 14 MHz the linear share 13/2999 is about 0.0043, and
    // the power 0.6 raises it to about 0.038, so the loss tangent falls from 0.016 to about
    // 0.0156.
    const double share = std::pow(13.0 / 2999.0, 0.6);
    EXPECT_REL(lossTangentAt(t, 11, 14.0), 0.016f + share * (0.0055f - 0.016f), 1e-6);
    // Rows whose second frequency is 1 MHz step at 1 MHz.
    EXPECT_EQ(lossTangentAt(t, 13, 1.5), t.dielectric[13].lossTangent2);
}

TEST(TablesTest, LitzSegmentIsTheFirstNotThickerThanTheStrand) {
    const Tables& t = builtInTables();
    EXPECT_EQ(findLitzSegment(t, 0.001), 1);  // thicker than gauge 28
    EXPECT_EQ(findLitzSegment(t, t.litzSegment[1].strandDiameter), 1);
    EXPECT_EQ(findLitzSegment(t, t.litzSegment[5].strandDiameter), 5);  // exactly gauge 40
    // With 0.0 as a double, nextafter steps by one double, far less than a float step, so this
    // also shows that the comparison is not narrowed to float.
    EXPECT_EQ(findLitzSegment(t, std::nextafter(t.litzSegment[5].strandDiameter, 0.0)), 6);
    // Thinner than the last entry of 0.00002, the strand still gets segment 10, the last usable
    // one.
    EXPECT_EQ(findLitzSegment(t, 0.00001), 10);
    EXPECT_EQ(findLitzSegment(t, std::nan("")), 1);  // no diameter is greater than NaN
}

// The result is the first row of the segment with more strands than asked for: row 1 has 66, so 65
// gives row 1 and 66 gives row 2. If no row has more, the result is the negated number of the row
// after the segment, here -3. Callers must check the sign before using it as an index.
TEST(TablesTest, LitzRowBoundsTheStrandCountFromAbove) {
    const Tables& t = builtInTables();
    EXPECT_EQ(findLitzRow(t, 0, 2), 1);
    EXPECT_EQ(findLitzRow(t, 0, 65), 1);
    EXPECT_EQ(findLitzRow(t, 0, 66), 2);
    EXPECT_EQ(findLitzRow(t, 0, 420), -3);
    EXPECT_EQ(findLitzRow(t, 0, 5000), -3);
    EXPECT_EQ(findLitzRow(t, 10, 5000), -61);
    EXPECT_EQ(findLitzRow(t, 8, 330), 48);  // between 270 and 1725 strands of gauge 46
    // As an unsigned count, -1 is larger than the strand count of each row in the segment, so the
    // search runs off its end.
    EXPECT_EQ(findLitzRow(t, 8, -1), -49);  // compared as unsigned counts
}

TEST(TablesTest, MagnetWireOutsideDiameterInterpolatesInDiameter) {
    const Tables& t = builtInTables();
    EXPECT_EQ(magnetWireOuterDiameter(t, gaugeToDiameter(20), 1), static_cast<double>(static_cast<float>(0.0335 * 0.0254)));
    EXPECT_EQ(magnetWireOuterDiameter(t, gaugeToDiameter(40), 4), static_cast<double>(static_cast<float>(0.0045 * 0.0254)));
    // Halfway in gauge is not halfway in diameter.
    const double d21 = gaugeToDiameter(21);
    const double d20 = gaugeToDiameter(20), d22 = gaugeToDiameter(22);
    // Gauge 21 is about 0.723 mm between 0.644 and 0.812 mm, a share of about 0.47 and not 0.5,
    // which gives an outside diameter of about 0.0309 inch.
    const double share = (d21 - d22) / (d20 - d22);
    EXPECT_REL(magnetWireOuterDiameter(t, d21, 2), ((1 - share) * 0.0276 + share * 0.0346) * 0.0254, 1e-6);
    // Beyond the table the outside diameter scales with the bare one.
    EXPECT_REL(magnetWireOuterDiameter(t, 2 * gaugeToDiameter(10), 1), 2 * 0.1037 * 0.0254, 1e-6);
    EXPECT_REL(magnetWireOuterDiameter(t, 0.5 * gaugeToDiameter(40), 3), 0.5 * 0.0041 * 0.0254, 1e-6);
}

TEST(TablesTest, ReplacementOutsideTheSixteenRowsIsRefused) {
    Tables t;
    buildTables(t);
    const Tables before = t;
    for (int row : {0, 17, -1, 1000}) {
        EXPECT_FALSE(replaceDielectric(t, row, Dielectric{"Bad", 0.5f, 0, 0, 1}));
        EXPECT_FALSE(replaceMetal(t, row, Metal{"Bad", 1.0f}));
    }
    // Checking the sixteen names shows that a bad row number was not wrapped or clamped onto a
    // valid row.
    for (int i = 1; i <= 16; ++i) {
        EXPECT_EQ(t.dielectric[i].name, before.dielectric[i].name);
        EXPECT_EQ(t.metal[i].name, before.metal[i].name);
    }
    EXPECT_TRUE(replaceMetal(t, 16, Metal{"Gold", 2.44e-8f}));
    EXPECT_EQ(t.metal[16].name, "Gold");
}

}  // namespace
}  // namespace velm
