// The kernels of kernels.h for one design: floor and ceiling here, the
// complex arithmetic and the Bessel products (method and sources with them)
// from numbers.h.
#include "model/kernels.h"
#include "model/numbers.h"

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

// The complex operations and the Bessel products for one design are the
// templates of numbers.h, the very code the pass runs on either width.
namespace {

num::ComplexOf<double> wide(Complex z) { return {z.re, z.im}; }
using num::narrow;

}  // namespace

void complexMul(Complex& out, Complex a, Complex b) { out = narrow(num::complexMul(wide(a), wide(b))); }

void complexMulAdd(Complex& out, Complex a, Complex b, Complex c) {
    out = narrow(num::complexMulAdd(wide(a), wide(b), wide(c)));
}

void complexDiv(Complex& out, Complex a, Complex b) { out = narrow(num::complexDiv(wide(a), wide(b))); }

void parallel(Complex& a, Complex b) { a = narrow(num::parallel(wide(a), wide(b))); }

void complexSqrt(Complex& z) { z = narrow(num::complexSqrt(wide(z))); }

Complex sinhCosh(Complex& z, double s) {
    num::ComplexOf<double> w = wide(z);
    const Complex sinh = narrow(num::sinhCosh(w, s));
    z = narrow(w);
    return sinh;
}

BesselProducts besselProducts(float x) {
    const num::BesselOf<double> p = num::besselProducts<double>(x);
    return {p.a, p.b};
}

}  // namespace velm
