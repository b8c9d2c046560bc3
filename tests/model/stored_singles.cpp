#include "stored_singles.h"

#include <cmath>

namespace velm::test {

// The formulas of complexSqrt and complexMulAdd in kernels.cpp, in one
// function so that the compiler sees the two stores and the two reads after
// them together, as it does wherever the kernels inline into the pass.
void rootThenMultiplyAdd(Complex z, Complex t, Complex load, Complex& root, Complex& sum) {
    const double r = z.re;
    const double m = std::sqrt(r * r + static_cast<double>(z.im) * z.im);
    const double re = std::sqrt(m + r) * 0.70710677f;
    const double im = std::copysign(std::sqrt(m - r) * 0.70710677f, static_cast<double>(z.im));
    root = {static_cast<float>(re), static_cast<float>(im)};
    const Complex b = root;
    sum = {static_cast<float>(static_cast<double>(t.re) * b.re - static_cast<double>(t.im) * b.im + load.re),
           static_cast<float>(static_cast<double>(t.re) * b.im + static_cast<double>(t.im) * b.re + load.im)};
}

}  // namespace velm::test
