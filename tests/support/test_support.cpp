#include "support/test_support.h"

namespace velm::test {

::testing::AssertionResult nearRelative(double actual, double expected, double tolerance) {
    const double error = std::fabs(actual - expected);
    if (error <= tolerance * std::fabs(expected)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << actual << " differs from " << expected << " by "
                                         << (expected != 0 ? error / std::fabs(expected) : error)
                                         << " relative, more than " << tolerance;
}

const Tables& builtInTables() {
    static const Tables t = [] {
        Tables built;
        buildTables(built);
        padTableNames(built);
        return built;
    }();
    return t;
}

CoilResults evaluate(const CoilDesign& design, bool rlcView, const Calibration& cal) {
    CoilResults results{};
    evaluateCoil(design, ModelContext{&builtInTables(), &cal, rlcView}, results);
    return results;
}

}  // namespace velm::test
