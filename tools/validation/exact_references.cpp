#include "exact_references.h"

#include <boost/math/special_functions/ellint_1.hpp>
#include <boost/math/special_functions/ellint_2.hpp>
#include <boost/math/special_functions/ellint_d.hpp>
#include <cmath>
#include <complex>
#include <numbers>

namespace velm::validation {

namespace {


}  // namespace

double nagaokaCoefficient(double lengthOverDiameter) {
    const double hyp = std::hypot(1.0, lengthOverDiameter);
    const double k = 1.0 / hyp;
    const double kc = lengthOverDiameter / hyp;
    const double bracket =
        kc * kc * boost::math::ellint_d(k) + boost::math::ellint_2(k) - k;
    return 4.0 / (3.0 * std::numbers::pi * kc) * bracket;
}

double coaxialRingMutualInductance(double radius, double distance) {
    const double k = 2.0 * radius / std::hypot(2.0 * radius, distance);
    return kMu0 * radius * k * (2.0 * boost::math::ellint_d(k) - boost::math::ellint_1(k));
}

double coaxialRingsInductance(int rings, double radius, double wireRadius, double spacing) {
    double total = rings * kMu0 * radius * (std::log(8.0 * radius / wireRadius) - 1.75);
    for (int apart = 1; apart < rings; ++apart)
        total += 2.0 * (rings - apart) * coaxialRingMutualInductance(radius, apart * spacing);
    return total;
}

double roundWireResistanceRatio(double x) {
    using C = std::complex<double>;
    const C q = C(1.0, -1.0) * (0.5 * x);
    // J1/J0 = 1 / (2/q - 1 / (4/q - 1 / (6/q - ...))), by modified Lentz.
    constexpr double kTiny = 1e-300;
    C f = kTiny, c = f, d = 0.0;
    for (int n = 1; n < 100000; ++n) {
        const C b = 2.0 * n / q;
        const double a = n == 1 ? 1.0 : -1.0;
        d = b + a * d;
        if (std::abs(d) < kTiny) d = kTiny;
        c = b + a / c;
        if (std::abs(c) < kTiny) c = kTiny;
        d = 1.0 / d;
        const C delta = c * d;
        f *= delta;
        if (std::abs(delta - 1.0) < 1e-16) break;
    }
    return std::real(0.5 * q / f);
}

}  // namespace velm::validation
