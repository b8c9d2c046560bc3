/*
 * Checks the coil design record: its defaults, access to its float fields by parameter number, its
 * byte form, and the limits applied to its values. Limits live in a separate ParameterBounds
 * object, so a test changes the design, calls updateParameterBounds, and then clamps or tests a
 * value against the result. Converting to bytes and back applies no limits, while the valid...
 * functions map a stored choice to a usable one.
 */
#include "design/coil_design.h"

#include "design/tables.h"
#include "support/test_support.h"

namespace velm {
namespace {

// GoogleTest constructs a new fixture object for each test, so bounds changed by
// updateParameterBounds in one test do not reach the next.
class BoundsTest : public ::testing::Test {
protected:
    ParameterBounds bounds;  // as start-up has them
};

TEST(CoilDesignTest, DefaultsDescribeTheTwoByFourInchCoil) {
    const CoilDesign d = defaultDesign();
    EXPECT_EQ(d.frequency, 14.0f);
    EXPECT_EQ(d.turns, 19.0f);
    // The diameter is computed in double and stored as float, so exact equality needs the same
    // narrowing here.
    EXPECT_EQ(d.wireDiameter, static_cast<float>(gaugeToDiameter(12)));
    EXPECT_NEAR(d.wireDiameter, 0.00205, 0.00001);
    EXPECT_EQ(d.coilDiameter, 0.0508f);
    EXPECT_EQ(d.coilLength, 0.1016f);
    EXPECT_EQ(d.leadLength, 0.0254f);
    EXPECT_EQ(d.formWall, 0.003175f);
    EXPECT_EQ(d.dielectricIndex, 11);
    EXPECT_EQ(d.metalIndex, 4);
    EXPECT_EQ(d.rodCount, 4);
    EXPECT_EQ(d.plotSpan, 10);
    // Adding 0 promotes the narrow integer fields to int, which gives the braced list one element
    // type to deduce.
    for (int field : {d.strands + 0, d.formShape + 0, d.formType + 0, d.radiationMode + 0, d.wireByDiameter + 0,
                      d.metricUnits + 0})
        EXPECT_EQ(field, 0);
}

TEST(CoilDesignTest, ParametersAddressTheFloatsInRecordOrder) {
    CoilDesign d = defaultDesign();
    // Parameter numbers start at 1, so element 0 is filler and the loop skips it.
    const float expected[8] = {0, 14.0f, 19.0f, d.wireDiameter, 0.0508f, 0.1016f, 0.0254f, 0.003175f};
    for (int p = 1; p <= 7; ++p) EXPECT_EQ(getParameter(d, p), expected[p]) << p;
    setParameter(d, kCoilLength, 0.5f);
    EXPECT_EQ(d.coilLength, 0.5f);
    // leadLength is the float right after coilLength, so a write that landed one parameter too far
    // would show here.
    EXPECT_EQ(d.leadLength, 0.0254f);
}

TEST(CoilDesignTest, RecordBytesRoundTripExactlyIncludingOutOfBoundsValues) {
    CoilDesign d = defaultDesign();
    // These values lie outside the limits on purpose: the conversion has to keep them as they are,
    // not clamp them.
    d.frequency = 5000.0f;
    d.turns = -1e9f;
    d.strands = -3;
    d.formShape = 7;
    d.dielectricIndex = 200;
    const DesignBytes bytes = designToBytes(d);
    ASSERT_EQ(bytes.size(), 39u);
    // The seven floats take bytes 0 to 27 and strands takes 28 and 29, which puts the first
    // single-byte choice at 30.
    EXPECT_EQ(bytes[30], 200);  // dielectricIndex at offset 30
    EXPECT_EQ(bytes[28], 0xFD);  // strands -3, little-endian int16
    EXPECT_EQ(bytes[29], 0xFF);
    const CoilDesign back = designFromBytes(bytes.data(), bytes.size());
    EXPECT_EQ(designToBytes(back), bytes);
}

TEST_F(BoundsTest, ClampComparesBitPatternsSoNegativeValuesClampToTheMaximum) {
    struct Case {
        float value;
        int number;
        float expected;
    } cases[] = {
        {-0.01f, kLeadLength, 9.9999f},  // negative pattern exceeds every positive one
        {0.0f, kLeadLength, 0.0f},       // zero passes where the minimum is 0
        {0.0f, kCoilDiameter, 0.0001f},  // and clamps to the minimum elsewhere
        {-0.0f, kLeadLength, 9.9999f},   // negative zero has the sign bit set
        {1000.0f, kFrequency, 999.999f},
        {0.5f, kFrequency, 0.5f},
    };
    // As unsigned patterns, positive floats sort in numeric order, and a set sign bit puts a value
    // above them. That is why -0.01 is replaced by the maximum 9.9999 and not by the minimum 0.
    for (const Case& c : cases) EXPECT_EQ(clampParameter(bounds, c.value, c.number), c.expected) << c.value;
}

// Among negative floats the bit pattern grows with the magnitude, so min holds -1 and max holds
// -393700.4, and the same pattern comparison still works. -0.5 has a smaller pattern than -1 and
// is raised to -1; 5.0, being positive, also sorts below -1 and ends there too.
TEST_F(BoundsTest, TurnsPerLengthBoundsAreNegativeMagnitudes) {
    CoilDesign d = defaultDesign();
    d.turns = -100.0f;
    updateParameterBounds(bounds, d);
    EXPECT_EQ(bounds.min[kTurns], -1.0f);
    EXPECT_EQ(bounds.max[kTurns], -393700.4f);
    EXPECT_EQ(clampParameter(bounds, -0.5f, kTurns), -1.0f);
    EXPECT_EQ(clampParameter(bounds, -1e6f, kTurns), -393700.4f);
    EXPECT_EQ(clampParameter(bounds, 5.0f, kTurns), -1.0f);
    EXPECT_EQ(clampParameter(bounds, -200.0f, kTurns), -200.0f);

    d.turns = std::nanf("");  // not a number counts as turns per length
    updateParameterBounds(bounds, d);
    EXPECT_EQ(bounds.min[kTurns], -1.0f);
    d.turns = 19.0f;
    updateParameterBounds(bounds, d);
    EXPECT_EQ(bounds.min[kTurns], 2.0f);
    EXPECT_EQ(bounds.max[kTurns], 9999.99f);
}

TEST_F(BoundsTest, LitzWireMaximumTakesEffectOnlyAfterTheUpdate) {
    CoilDesign d = defaultDesign();
    d.strands = 330;
    // The design already has 330 strands, but clamping reads only the bounds, which still allow
    // 0.001 until the update. Afterwards the limit is 0.00032109, the diameter of gauge 28.
    EXPECT_EQ(clampParameter(bounds, 0.001f, kWireDiameter), 0.001f);
    updateParameterBounds(bounds, d);
    EXPECT_EQ(clampParameter(bounds, 0.001f, kWireDiameter), 0.00032109389f);
    d.strands = -2;  // magnet wire has the solid-wire maximum
    updateParameterBounds(bounds, d);
    EXPECT_EQ(bounds.max[kWireDiameter], 0.02539746f);
}

TEST_F(BoundsTest, OutOfBoundsAtTheFrequencyLimit) {
    EXPECT_FALSE(parameterOutOfBounds(bounds, 999.999f, kFrequency));
    EXPECT_TRUE(parameterOutOfBounds(bounds, 1000.0f, kFrequency));
    // nextafter gives the float directly below 0.001, so the lower limit is checked to a single
    // step.
    EXPECT_TRUE(parameterOutOfBounds(bounds, std::nextafter(0.001f, 0.0f), kFrequency));
    EXPECT_TRUE(parameterOutOfBounds(bounds, -1.0f, kFrequency));
}

TEST(CoilDesignTest, ByteChoicesOutsideTheirRangeTakeTheNearestValidValue) {
    EXPECT_EQ(validDielectricRow(0), 1);
    EXPECT_EQ(validDielectricRow(200), 16);
    EXPECT_EQ(validMetalRow(17), 16);
    EXPECT_EQ(validMetalRow(4), 4);
    EXPECT_EQ(validFormShape(7), 3);
    EXPECT_EQ(validFormType(9), 4);
    // The possible results are 2, 3, 4, 6 and 8. A count midway between two of them takes the
    // lower one, so 5 becomes 4 and 7 becomes 6.
    const int rods[][2] = {{0, 2}, {1, 2}, {3, 3}, {5, 4}, {6, 6}, {7, 6}, {8, 8}, {255, 8}};
    for (const auto& r : rods) EXPECT_EQ(validRodCount(static_cast<std::uint8_t>(r[0])), r[1]) << r[0];
    EXPECT_EQ(validMagnetBuild(-2), 2);
    EXPECT_EQ(validMagnetBuild(-9), 4);
    // -32768 has no positive counterpart in int16, so its magnitude has to be formed in a wider
    // type before it is limited to 4.
    EXPECT_EQ(validMagnetBuild(-32768), 4);
}

}  // namespace
}  // namespace velm
