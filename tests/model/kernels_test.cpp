#include "model/kernels.h"

#include <limits>

#include "model/evaluate_stages.h"

#include "support/test_support.h"

namespace velm {
namespace {

using test::sameBits;

TEST(PowTest, DefinedResultsAtEveryInput) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double x, y, expected;
    } cases[] = {
        {0.0, 0.6, 0.0},  {0.0, -1.0, 0.0}, {0.0, 0.0, 0.0},   // every power of zero
        {-2.0, 2.0, 0.0}, {nan, 1.0, 0.0},  {2.0, nan, 0.0},   // negative or NaN operands
        {2.0, -20000, 0.0},                                     // underflow
        {2.0, 20000, 0.0},                                      // beyond the exponent range: 0, not infinity
        {inf, 1.0, 0.0},
        {2.0, 3.0, 8.0},  {4.0, 0.5, 2.0},  {1.0, 1e6, 1.0},
    };
    for (const Case& c : cases) EXPECT_TRUE(sameBits(velm::pow(c.x, c.y), c.expected)) << c.x << "^" << c.y;
    EXPECT_REL(velm::pow(2.0, 0.5), std::sqrt(2.0), 1e-15);
    EXPECT_REL(velm::pow(0.38691, -0.39709), std::pow(0.38691, -0.39709), 1e-14);
}

TEST(PowTest, ExponentLimitsOfThePowerOfTwo) {
    // n = round(t) must lie in -16383 .. 16384 for a nonzero result.
    EXPECT_EQ(velm::pow(2.0, -16383.5), 0.0);  // ties to even: n = -16384
    EXPECT_EQ(velm::pow(2.0, -16384.0), 0.0);
    EXPECT_EQ(velm::pow(2.0, 16385.0), 0.0);
    EXPECT_EQ(velm::pow(2.0, 16384.0), std::numeric_limits<double>::infinity());  // overflows double, not 0
    EXPECT_EQ(velm::pow(2.0, -1000.0), std::ldexp(1.0, -1000));
}

TEST(ExpTest, UnderflowAndRange) {
    EXPECT_EQ(velm::exp(-20000.0), 0.0);
    EXPECT_EQ(velm::exp(20000.0), 0.0);
    EXPECT_EQ(velm::exp(std::nan("")), 0.0);
    EXPECT_REL(velm::exp(1.0), 2.718281828459045, 1e-15);
    EXPECT_REL(velm::exp(-0.75), std::exp(-0.75), 1e-15);
}

TEST(RoundingTest, FloorAndCeilingCorrectRoundingToEven) {
    EXPECT_EQ(floorToInt(-2.5f), -3);
    EXPECT_EQ(floorToInt(2.5f), 2);
    EXPECT_EQ(floorToInt(3.5f), 3);
    EXPECT_EQ(floorToInt(-0.0f), 0);
    EXPECT_EQ(ceilToInt(2.5f), 3);
    EXPECT_EQ(ceilToInt(-2.5f), -2);
    EXPECT_EQ(ceilToInt(2.0f), 2);
    EXPECT_EQ(ceilToInt(std::nextafter(2.0f, 3.0f)), 3);
}

TEST(ComplexTest, ArithmeticAndAliasing) {
    Complex out;
    complexMul(out, {1, 2}, {3, 4});
    EXPECT_EQ(out.re, -5.0f);
    EXPECT_EQ(out.im, 10.0f);
    complexMulAdd(out, {1, 2}, {3, 4}, {5, -10});
    EXPECT_EQ(out.re, 0.0f);
    EXPECT_EQ(out.im, 0.0f);
    Complex a{-5, 10};
    complexDiv(a, a, {3, 4});  // result aliases the dividend
    EXPECT_EQ(a.re, 1.0f);
    EXPECT_EQ(a.im, 2.0f);
    complexMul(a, a, a);
    EXPECT_EQ(a.re, -3.0f);
    EXPECT_EQ(a.im, 4.0f);

    Complex p{2, 0};
    parallel(p, {2, 0});
    EXPECT_EQ(p.re, 1.0f);
    Complex resonance{0, 1};
    parallel(resonance, {0, -1});  // the sum is zero
    EXPECT_FALSE(std::isfinite(resonance.re) && std::isfinite(resonance.im));
}

TEST(ComplexTest, SquareRootTakesTheSignOfTheImaginaryPart) {
    struct Case {
        Complex z, root;
    } cases[] = {
        {{-4, 0}, {0, 2}},
        {{-4, -0.0f}, {0, -2}},
        {{4, 0}, {2, 0}},
        {{0, 2}, {1, 1}},
        {{3, -4}, {2, -1}},
    };
    for (const Case& c : cases) {
        Complex z = c.z;
        complexSqrt(z);
        EXPECT_NEAR(z.re, c.root.re, 1e-6) << c.z.re << "," << c.z.im;
        EXPECT_NEAR(z.im, c.root.im, 1e-6) << c.z.re << "," << c.z.im;
        EXPECT_EQ(std::signbit(z.im), std::signbit(c.root.im));
    }
}

TEST(ComplexTest, HyperbolicFunctionsOfAComplexArgument) {
    Complex z{0.3f, 1.2f};
    const Complex s = sinhCosh(z, 2.0);  // of (0.6, 2.4)
    EXPECT_NEAR(s.re, std::sinh(0.6) * std::cos(2.4), 1e-6);
    EXPECT_NEAR(s.im, std::cosh(0.6) * std::sin(2.4), 1e-6);
    EXPECT_NEAR(z.re, std::cosh(0.6) * std::cos(2.4), 1e-6);
    EXPECT_NEAR(z.im, std::sinh(0.6) * std::sin(2.4), 1e-6);
}

// x, A = sqrt(I0 K0 I1 K1), B = sqrt(I0 K0 / (I1 K1)) from the series and
// integral definitions by tests/model/bessel_reference.py; the polynomial
// approximations are good to a few parts in 10^7.
struct BesselRow {
    double x, a, b;
};
constexpr BesselRow kBesselReference[] = {
    {0.25, 0.8596963776471952, 1.821209306628182},
    {0.5, 0.6480502429609019, 1.5170186579285225},
    {1.0, 0.42582577806173627, 1.251790526591849},
    {1.5, 0.30963172249510873, 1.137088200385181},
    {1.9999999, 0.2403363927201675, 1.0802808895260159},
    {2.0, 0.2403363817675262, 1.080280881473495},
    {3.0, 0.16406588385762907, 1.033464797546287},
    {3.75, 0.13205910193163306, 1.0201916559512845},
    {3.7500002, 0.13205909503553648, 1.020191653524839},
    {5.0, 0.09948102545307329, 1.0106957085506607},
    {8.0, 0.06237629954249945, 1.0039969991338278},
    {20.0, 0.024992171513950424, 1.0006271718423114},
};

TEST(BesselTest, ProductsMatchTheReferenceOnEveryBranch) {
    for (const BesselRow& row : kBesselReference) {
        const BesselProducts p = besselProducts(static_cast<float>(row.x));
        EXPECT_REL(p.a, row.a, 2e-6) << "x = " << row.x;
        EXPECT_REL(p.b, row.b, 2e-6) << "x = " << row.x;
    }
}

TEST(BesselTest, ContinuousAcrossTheBranchLimits) {
    for (float limit : {2.0f, 3.75f}) {
        const BesselProducts below = besselProducts(std::nextafter(limit, 0.0f));
        const BesselProducts at = besselProducts(limit);
        const BesselProducts above = besselProducts(std::nextafter(limit, 10.0f));
        EXPECT_REL(below.a, at.a, 1e-6) << limit;
        EXPECT_REL(above.a, at.a, 1e-6) << limit;
        EXPECT_REL(below.b, at.b, 1e-6) << limit;
        EXPECT_REL(above.b, at.b, 1e-6) << limit;
    }
}

// x = wire diameter over skin depth, the internal inductance and the skin
// resistance of a round wire over their DC values, exact, by
// tests/model/round_wire_reference.py (Bessel functions of a complex
// argument). The model's fitted forms follow them to 0.015 % and 0.09 %.
struct RoundWireRow {
    double x, inductance, resistance;
};
constexpr RoundWireRow kRoundWireReference[] = {
    {0.01, 1.0, 1.0},
    {0.1, 0.9999999349, 1.00000013},
    {0.5, 0.9999593128, 1.000081375},
    {1, 0.9993496922, 1.001300729},
    {2, 0.9897679931, 1.020492389},
    {3, 0.9516728478, 1.097328246},
    {5, 0.7597316257, 1.505039429},
    {7, 0.5614752395, 2.024844395},
    {10, 0.3962759661, 2.768107601},
    {20, 0.199585101, 5.259301858},
    {50, 0.07997501488, 12.75374578},
    {200, 0.01999962123, 50.25093744},
    {1000, 0.003999996994, 250.2501875},
    {10000, 0.000399999997, 2500.250019},
};

TEST(RoundWireTest, FittedFormsFollowTheExactWireFromThinToThick) {
    for (const RoundWireRow& row : kRoundWireReference) {
        EXPECT_REL(stages::internalInductanceFactor(row.x), row.inductance, 1.5e-4) << "x = " << row.x;
        // A wire of diameter x at a skin depth of 1, resistivity 1.
        const double dc = 1.0 / (stages::kPi * row.x * row.x / 4.0);
        EXPECT_REL(stages::skinResistancePerMetre(1.0, row.x, 1.0, row.x) / dc, row.resistance, 9e-4)
            << "x = " << row.x;
    }
}

}  // namespace
}  // namespace velm
