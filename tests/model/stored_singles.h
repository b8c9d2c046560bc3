// A piece of the model's arithmetic compiled as the model is compiled
// (stored_singles.cpp; see tests/model/CMakeLists.txt), for the check that
// the build keeps the model's roundings to float32.
#pragma once

#include "model/kernels.h"

namespace velm::test {

// The lead pair's line impedance as evaluateCoil forms it: the complex
// square root of z, stored as floats in root, then read back in the
// multiply-add t root + load, as the input impedance takes it.
void rootThenMultiplyAdd(Complex z, Complex t, Complex load, Complex& root, Complex& sum);

}  // namespace velm::test
