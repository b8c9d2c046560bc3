#include "model/elementary.h"

#include <cmath>
#include <limits>
#include <random>

#include "support/test_support.h"

namespace velm::elementary {
namespace {

using test::sameBits;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Well below float32 storage precision, and a few units in the last place
// of double.
constexpr double kTolerance = 1e-15;

double relativeError(double value, double reference) {
    return reference == 0.0 ? std::fabs(value) : std::fabs(value - reference) / std::fabs(reference);
}

// Random arguments over the fast paths, weighted towards where the reductions
// are delicate: exp2 near 0 and at the table seams, log2 near 1, atan2 near
// equal coordinates and the table seams of the ratio.
TEST(ElementaryTest, FastPathsAgreeWithTheLibraryOverTheirRanges) {
    std::mt19937_64 random(7);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
    double worstExp2 = 0, worstLog2 = 0, worstLog = 0, worstAtan2 = 0;
    for (int i = 0; i < 200000; ++i) {
        const double t = i % 3 == 0 ? uniform(-999.0, 999.0) : i % 3 == 1 ? uniform(-1.0, 1.0) : uniform(-1e-3, 1e-3);
        worstExp2 = std::fmax(worstExp2, relativeError(exp2(t), std::exp2(t)));

        const double x = i % 2 ? std::exp2(uniform(-1021.0, 1023.0)) : 1.0 + uniform(-0.03, 0.03);
        worstLog2 = std::fmax(worstLog2, relativeError(log2(x), std::log2(x)));
        worstLog = std::fmax(worstLog, relativeError(log(x), std::log(x)));

        const double b = std::exp2(uniform(-40.0, 40.0));
        const double a = i % 2 ? std::exp2(uniform(-40.0, 40.0)) : b * uniform(0.9, 1.1);
        worstAtan2 = std::fmax(worstAtan2, relativeError(atan2(a, b), std::atan2(a, b)));
    }
    EXPECT_LT(worstExp2, kTolerance);
    EXPECT_LT(worstLog2, kTolerance);
    EXPECT_LT(worstLog, kTolerance);
    EXPECT_LT(worstAtan2, kTolerance);
}

TEST(ElementaryTest, ExactValuesOnTheFastPaths) {
    const double exact[][2] = {{0.0, 1.0}, {1.0, 2.0}, {-1.0, 0.5}, {10.0, 1024.0},
                               {0.5, std::sqrt(2.0)}, {-999.0, std::ldexp(1.0, -999)}};
    for (const auto& [t, value] : exact) EXPECT_TRUE(sameBits(exp2(t), value)) << t;
    for (double x : {1.0, 2.0, 0.5, 1024.0, std::ldexp(1.0, -1022), std::ldexp(1.0, 1023)})
        EXPECT_TRUE(sameBits(log2(x), std::log2(x))) << x;
    // Just either side of 1 the logarithm keeps its relative precision.
    for (double x : {std::nextafter(1.0, 0.0), std::nextafter(1.0, 2.0), 1.0 - 1e-9, 1.0 + 1e-9})
        EXPECT_LT(relativeError(log2(x), std::log2(x)), kTolerance) << x;
    EXPECT_TRUE(sameBits(atan2(1.0, 1.0), std::atan2(1.0, 1.0)));
    EXPECT_LT(relativeError(atan2(1e-300, 1.0), 1e-300), kTolerance);
    EXPECT_LT(relativeError(atan2(1.0, 1e-300), std::atan2(1.0, 1e-300)), kTolerance);
}

// Outside the fast paths every argument gets the library's own result.
TEST(ElementaryTest, OtherArgumentsGoToTheLibrary) {
    for (double t : {1000.0, -1000.0, 1023.5, 1024.0, 5000.0, -1074.0, -1080.0, kInf, -kInf, kNaN})
        EXPECT_TRUE(sameBits(exp2(t), std::exp2(t))) << t;
    for (double x : {0.0, -0.0, -1.0, std::ldexp(1.0, -1060), kInf, -kInf, kNaN})
        EXPECT_TRUE(sameBits(log2(x), std::log2(x))) << x;
    const double points[][2] = {{1.0, -1.0}, {-1.0, -1.0}, {-1.0, 1.0}, {0.0, 1.0}, {1.0, 0.0}, {0.0, -0.0},
                                {kInf, 1.0}, {1.0, kInf}, {kInf, kInf}, {kNaN, 1.0}, {1.0, kNaN}};
    for (const auto& [y, x] : points) EXPECT_TRUE(sameBits(atan2(y, x), std::atan2(y, x))) << y << ", " << x;
}

}  // namespace
}  // namespace velm::elementary
