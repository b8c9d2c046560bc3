// Helpers shared by the tests: relative tolerance, bit equality and a table
// of built-in rows ready for the model.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

#include "design/tables.h"
#include "model/coil_model.h"

namespace velm::test {

// |actual - expected| <= tolerance * |expected|
::testing::AssertionResult nearRelative(double actual, double expected, double tolerance);

inline bool sameBits(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }
inline bool sameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// Built-in tables with padded names, as the program has them after start-up
// without customisation files.
const Tables& builtInTables();

// Evaluates a design against the built-in tables and default calibration.
CoilResults evaluate(const CoilDesign& design, bool rlcView = false, const Calibration& cal = Calibration{});

}  // namespace velm::test

#define EXPECT_REL(actual, expected, tolerance) EXPECT_TRUE(::velm::test::nearRelative((actual), (expected), (tolerance)))
