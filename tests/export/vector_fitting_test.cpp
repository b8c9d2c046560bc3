#include "export/vector_fitting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace velm::test {
namespace {

constexpr double kTwoPi = 6.283185307179586476925286766559;
using Complex = std::complex<double>;

std::vector<double> ratios(double from, double to, int n) {
    std::vector<double> f;
    for (int i = 0; i < n; ++i) f.push_back(from * std::pow(to / from, static_cast<double>(i) / (n - 1)));
    return f;
}

ImpedanceSamples samplesOf(const std::vector<NetworkBranch>& network, const std::vector<double>& hz) {
    ImpedanceSamples s;
    s.hz = hz;
    for (double f : hz) s.ohms.push_back(networkImpedance(network, f));
    return s;
}

// A known rational function: a real pole and a complex pair with their
// residues, a constant and a term in s. Relocated from vector fitting's
// usual start of the same order, the poles come back to within 1e-6.
TEST(VectorFitting, RelocationRecoversTheKnownPoles) {
    const Complex real(-kTwoPi * 2e6, 0), pair(kTwoPi * -0.5e6, kTwoPi * 10e6);
    const Complex rReal = 3e6, rPair(1e6, 4e6);
    const std::vector<double> hz = ratios(1e5, 1e8, 200);
    std::vector<Complex> f;
    for (double h : hz) {
        const Complex s(0, kTwoPi * h);
        f.push_back(rReal / (s - real) + rPair / (s - pair) + std::conj(rPair) / (s - std::conj(pair)) + 0.5 +
                    s * 1e-9);
    }
    const std::vector<double> ones(hz.size(), 1.0);
    const std::vector<Complex> poles = relocatePoles(hz, f, ones, ones, startingPoles(3, 1e5, 1e8), 10);
    ASSERT_EQ(poles.size(), 2u);  // the pair once
    EXPECT_NEAR(poles[0].real() / real.real(), 1, 1e-6);
    EXPECT_EQ(poles[0].imag(), 0);
    EXPECT_LT(std::abs(poles[1] - pair) / std::abs(pair), 1e-6);
}

struct NetworkCase {
    const char* what;
    std::vector<NetworkBranch> network;
    double fromHz, toHz;
};

// Networks of positive elements, sampled, come back as networks of
// positive elements with the same impedance and resistance over the band,
// at a low order, including one across its parallel resonance and one
// with a series resonance above it.
TEST(VectorFitting, APassiveNetworkIsFoundAgainWithPositiveElements) {
    const NetworkCase cases[] = {
        {"R-L with C across", {{0.5, 7e-6, 0, 0}, {0, 0, 3e-12, 0}}, 1e6, 30e6},
        {"across its resonance near 34 MHz, lossy C", {{0.5, 7e-6, 0, 0}, {0, 0, 3e-12, 0}, {2e5, 0, 1e-11, 0}},
         10e6, 60e6},
        {"two R-L paths and a series resonance at 80 MHz",
         {{0.2, 7e-6, 0, 0}, {40, 2e-6, 0, 0}, {0, 0, 2e-12, 0}, {20, 4e-7, 1e-11, 0}}, 1e6, 100e6},
    };
    for (const NetworkCase& c : cases) {
        const ImpedanceSamples fit = samplesOf(c.network, ratios(c.fromHz, c.toHz, 201));
        const ImpedanceSamples check = samplesOf(c.network, ratios(c.fromHz, c.toHz, 1001));
        const PassiveFit f = fitPassiveNetwork(fit, check, 1e-3, 12);
        EXPECT_TRUE(f.met) << c.what << ": " << f.largestError;
        EXPECT_LE(f.order, 6) << c.what;
        double worst = 0;
        for (std::size_t i = 0; i < check.hz.size(); ++i) {
            const Complex z = networkImpedance(f.network, check.hz[i]);
            worst = std::max({worst, std::abs(z - check.ohms[i]) / std::abs(check.ohms[i]),
                              std::fabs(z.real() - check.ohms[i].real()) / check.ohms[i].real()});
        }
        EXPECT_LE(worst, 1e-3) << c.what;
        EXPECT_NEAR(worst, f.largestError, 1e-12) << c.what;
        for (const NetworkBranch& b : f.network) {
            EXPECT_GE(b.resistance, 0) << c.what;
            EXPECT_GE(b.inductance, 0) << c.what;
            EXPECT_GE(b.capacitance, 0) << c.what;
            EXPECT_GE(b.shuntResistance, 0) << c.what;
            EXPECT_GT(b.resistance + b.inductance + b.capacitance, 0) << c.what;
        }
    }
}

// Too low a ceiling on the order: no network within the tolerance, and the
// best one tried with its error and where it is, never a claim of success.
TEST(VectorFitting, AnOrderTooLowIsReportedWithTheBestError) {
    const std::vector<NetworkBranch> network = {{0.2, 7e-6, 0, 0}, {0, 0, 2e-12, 0}, {5, 4e-7, 1e-11, 0},
                                                {5, 1e-7, 5e-12, 0}, {5, 5e-8, 2e-12, 0}};
    const ImpedanceSamples fit = samplesOf(network, ratios(1e6, 600e6, 401));
    const ImpedanceSamples check = samplesOf(network, ratios(1e6, 600e6, 1601));
    const PassiveFit f = fitPassiveNetwork(fit, check, 1e-3, 2);
    EXPECT_FALSE(f.met);
    EXPECT_GT(f.largestError, 1e-3);
    EXPECT_TRUE(std::isfinite(f.largestError));
    EXPECT_GE(f.largestErrorHz, 1e6);
    EXPECT_LE(f.largestErrorHz, 600e6);
    EXPECT_GE(f.order, 1);
    EXPECT_LE(f.order, 2);
}

}  // namespace
}  // namespace velm::test
