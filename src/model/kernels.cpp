// Map: floor and ceiling, complex arithmetic, then the Bessel products with
// their coefficient tables at the end.
#include "model/kernels.h"
#include "model/bessel_coefficients.h"

#include <cmath>

namespace velm {

std::int32_t floorToInt(float x) {
    const float a = std::nearbyint(x);
    return static_cast<std::int32_t>(x < a ? a - 1.0f : a);
}

std::int32_t ceilToInt(float x) {
    const float a = std::nearbyint(x);
    return static_cast<std::int32_t>(a < x ? a + 1.0f : a);
}

void complexMul(Complex& out, Complex a, Complex b) {
    const double re = static_cast<double>(a.re) * b.re - static_cast<double>(a.im) * b.im;
    const double im = static_cast<double>(a.re) * b.im + static_cast<double>(a.im) * b.re;
    out = {static_cast<float>(re), static_cast<float>(im)};
}

void complexMulAdd(Complex& out, Complex a, Complex b, Complex c) {
    const double re = static_cast<double>(a.re) * b.re - static_cast<double>(a.im) * b.im + c.re;
    const double im = static_cast<double>(a.re) * b.im + static_cast<double>(a.im) * b.re + c.im;
    out = {static_cast<float>(re), static_cast<float>(im)};
}

void complexDiv(Complex& out, Complex a, Complex b) {
    // No scaling against overflow; division by zero gives non-finite parts.
    const double m = 1.0 / (static_cast<double>(b.re) * b.re + static_cast<double>(b.im) * b.im);
    const double re = (static_cast<double>(a.re) * b.re + static_cast<double>(a.im) * b.im) * m;
    const double im = (static_cast<double>(a.im) * b.re - static_cast<double>(a.re) * b.im) * m;
    out = {static_cast<float>(re), static_cast<float>(im)};
}

void parallel(Complex& a, Complex b) {
    Complex product;
    complexMul(product, a, b);
    const Complex sum{static_cast<float>(static_cast<double>(a.re) + b.re),
                      static_cast<float>(static_cast<double>(a.im) + b.im)};
    complexDiv(a, product, sum);
}

void complexSqrt(Complex& z) {
    // Principal root; the imaginary part takes the sign bit of z.im, so
    // (-4, -0.0) gives (0, -2).
    const double r = z.re;
    const double m = std::sqrt(r * r + static_cast<double>(z.im) * z.im);
    const double re = std::sqrt(m + r) * 0.70710677f;
    const double im = std::copysign(std::sqrt(m - r) * 0.70710677f, static_cast<double>(z.im));
    z = {static_cast<float>(re), static_cast<float>(im)};
}

Complex sinhCosh(Complex& z, double s) {
    const double e = velm::exp(z.re * s);
    const double inverse = 1.0 / e;
    const double theta = z.im * s;
    const double c = std::cos(theta) * 0.5;
    const double h = std::sin(theta) * 0.5;
    const Complex sinh{static_cast<float>(c * (e - inverse)), static_cast<float>(h * (e + inverse))};
    z = {static_cast<float>(c * (e + inverse)), static_cast<float>(h * (e - inverse))};
    return sinh;
}

// Modified Bessel functions I0, I1, K0, K1 by the polynomial approximations of
// Abramowitz and Stegun, Handbook of Mathematical Functions, 9.8.1 to 9.8.8,
// with the published coefficients, evaluated by Horner's rule in double.
//   x < 2:          I0, I1 by 9.8.1, 9.8.3 in (x/3.75)^2; K0 by 9.8.5 and x K1
//                   by 9.8.7 in (x/2)^2, with -ln(x/2) I0 and x ln(x/2) I1 added.
//   2 <= x <= 3.75: I0, I1 as above; K0, K1 by 9.8.6, 9.8.8 in 2/x, times e^-x/sqrt x.
//   x > 3.75:       I0, I1 by 9.8.2, 9.8.4 in 3.75/x, times e^x/sqrt x; K as above.
// The limits compare x as float32, so 2 and 3.75 both take the middle branch.
// x <= 0 gives non-finite products; a very large x makes e^x 0 by the
// power-of-two rule and the products 0 or NaN. Nobody tests them.
namespace {

using namespace bessel;

template <int N>
double horner(const double (&c)[N], double t) {
    double sum = c[N - 1];
    for (int i = N - 2; i >= 0; --i) sum = sum * t + c[i];
    return sum;
}

}  // namespace

BesselProducts besselProducts(float xf) {
    const double x = xf;
    double i0, i1, k0, k1;
    if (xf <= 3.75f) {
        const double t2 = x * x * 0.07111111111111111;  // (x/3.75)^2
        i0 = horner(kI0Small, t2);
        i1 = x * horner(kI1Small, t2);
    } else {
        const double t = 3.75 / x;
        const double scale = velm::exp(x) / std::sqrt(x);
        i0 = horner(kI0Large, t) * scale;
        i1 = horner(kI1Large, t) * scale;
    }
    if (xf < 2.0f) {
        const double h2 = x * x * 0.25;  // (x/2)^2
        const double logHalf = elementary::log(x * 0.5);
        k0 = horner(kK0Small, h2) - logHalf * i0;
        k1 = (horner(kK1Small, h2) + x * logHalf * i1) / x;
    } else {
        const double u = 2.0 / x;
        const double scale = velm::exp(-x) / std::sqrt(x);
        k0 = horner(kK0Large, u) * scale;
        k1 = horner(kK1Large, u) * scale;
    }
    const double p0 = i0 * k0;
    const double p1 = i1 * k1;
    return {std::sqrt(p0 * p1), std::sqrt(p0 / p1)};
}

}  // namespace velm
