// The references of the validation page checked by means of their own: the
// Nagaoka coefficient by the arithmetic-geometric mean, the ring formula by
// its limits, the skin effect by the power series of the Bessel functions.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <string>

#include "exact_references.h"
#include "model/coil_model.h"
#include "support/test_support.h"
#include "validation_page.h"

namespace velm::validation {
namespace {

// K(k) and E(k) by the arithmetic-geometric mean (Abramowitz and Stegun
// 17.6): K = pi / (2 a_n); E = K (1 - sum 2^(n-1) c_n^2), c_0 = k.
void ellipticByAgm(long double k, long double& bigK, long double& bigE) {
    long double a = 1, b = std::sqrt(1 - k * k), c = k, sum = 0.5L * c * c, power = 0.5L;
    for (int n = 1; n < 40 && c > 1e-30L; ++n) {
        c = (a - b) / 2;
        const long double next = (a + b) / 2;
        b = std::sqrt(a * b);
        a = next;
        power *= 2;
        sum += power * c * c;
    }
    bigK = std::numbers::pi_v<long double> / (2 * a);
    bigE = bigK * (1 - sum);
}

long double nagaokaByAgm(long double lengthOverDiameter) {
    const long double hyp = std::sqrt(1 + lengthOverDiameter * lengthOverDiameter);
    const long double k = 1 / hyp, kc = lengthOverDiameter / hyp;
    long double bigK, bigE;
    ellipticByAgm(k, bigK, bigE);
    return 4 / (3 * std::numbers::pi_v<long double> * kc) * (kc * kc / (k * k) * (bigK - bigE) + bigE - k);
}

// The largest difference the page reports between the model and the exact
// coefficient.
double reportedLargestDifference() {
    const ValidationPage page =
        buildValidationPage(test::builtInTables(), MeasuredData{{{1.0, 0.46}}, {}, {}});
    const std::string marker = "(2001 points, evenly spaced in the logarithm) is ";
    const std::size_t at = page.markdown.find(marker);
    if (at == std::string::npos) return -1;
    return std::stod(page.markdown.substr(at + marker.size()));
}

double modelCoefficient(double lengthOverDiameter) {
    CoilDesign d{};
    d.frequency = 0.001f;
    d.turns = 5;
    d.wireDiameter = 0.0005f;
    d.coilDiameter = 0.05f;
    d.coilLength = static_cast<float>(0.05 * lengthOverDiameter);
    d.dielectricIndex = 1;
    d.metalIndex = 4;
    d.rodCount = 4;
    const Calibration cal;
    ModelTrace trace;
    CoilResults results;
    evaluateCoil(d, ModelContext{&test::builtInTables(), &cal, false, &trace}, results);
    EXPECT_EQ(results.errorCode, kValid);
    return trace.nagaoka;
}

TEST(NagaokaReferenceTest, ExactCoefficientsAndTheModelWithinThePagesDifference) {
    const double reported = reportedLargestDifference();
    ASSERT_GT(reported, 0) << "the page no longer states its largest difference";
    // Nagaoka's own table (1909) to its four places, beside the exact value.
    struct Case {
        double lengthOverDiameter, nagaokaTable;
    } cases[] = {{0.1, 0.2033}, {1.0, 0.6884}, {10.0, 0.9588}};
    for (const Case& c : cases) {
        const double exact = static_cast<double>(nagaokaByAgm(c.lengthOverDiameter));
        EXPECT_NEAR(nagaokaCoefficient(c.lengthOverDiameter), exact, 1e-9) << c.lengthOverDiameter;
        EXPECT_NEAR(exact, c.nagaokaTable, 0.5e-4) << c.lengthOverDiameter;
        // The model's coil has length/diameter as float32 gives it.
        const double shape = static_cast<double>(static_cast<float>(0.05 * c.lengthOverDiameter)) / 0.05f;
        EXPECT_LE(std::fabs(modelCoefficient(c.lengthOverDiameter) / static_cast<double>(nagaokaByAgm(shape)) - 1.0),
                  reported)
            << c.lengthOverDiameter;
    }
}

TEST(RingReferenceTest, MutualInductanceMeetsItsLimits) {
    constexpr double mu0 = 1.25663706212e-6, a = 0.05;
    // Far apart: two magnetic dipoles, mu0 pi a^4 / (2 z^3), to order (a/z)^2.
    const double z = 100 * a;
    EXPECT_REL(coaxialRingMutualInductance(a, z), mu0 * std::numbers::pi * std::pow(a, 4) / (2 * z * z * z), 1e-3);
    // Close together: mu0 a (ln(8a/z) - 2), to order (z/a)^2 ln.
    const double near = 1e-4 * a;
    EXPECT_REL(coaxialRingMutualInductance(a, near), mu0 * a * (std::log(8 * a / near) - 2), 1e-6);
}

// J0 / J1 of a complex argument by their power series in long double,
// accurate where the terms stay moderate (|z| up to about 10).
std::complex<long double> besselRatioBySeries(std::complex<long double> z) {
    std::complex<long double> j0 = 0, j1 = 0, term0 = 1, term1 = z / 2.0L;
    const std::complex<long double> step = -z * z / 4.0L;
    for (int k = 0; k < 80; ++k) {
        j0 += term0;
        j1 += term1;
        term0 *= step / static_cast<long double>((k + 1) * (k + 1));
        term1 *= step / static_cast<long double>((k + 1) * (k + 2));
    }
    return j0 / j1;
}

TEST(RoundWireReferenceTest, SkinEffectAgreesWithSeriesAndAsymptote) {
    for (double x : {0.5, 1.0, 3.0, 5.0, 10.0}) {
        const std::complex<long double> q(0.5L * x, -0.5L * x);
        const double series = static_cast<double>(std::real(q / 2.0L * besselRatioBySeries(q)));
        EXPECT_REL(roundWireResistanceRatio(x), series, 1e-12) << x;
    }
    // Thick wire: x/4 + 1/4 + 3/(16 x) + O(x^-2).
    EXPECT_REL(roundWireResistanceRatio(1000.0), 1000.0 / 4 + 0.25 + 3.0 / 16000, 1e-9);
}

}  // namespace
}  // namespace velm::validation
