// A design with what the optimizer and the history work on: the default
// design evaluated against the built-in tables, its bounds, no history, a
// generator at its fixed initial words, and nothing marked. run() keeps what
// a run leaves, as the program does.
#pragma once

#include <initializer_list>
#include <vector>

#include "design/coil_design.h"
#include "optimize/history.h"
#include "optimize/optimizer.h"
#include "optimize/random_generator.h"
#include "support/test_support.h"

namespace velm::test {

class OptimizerTest : public ::testing::Test {
protected:
    void SetUp() override { startWith(defaultDesign()); }

    // The state start-up leaves: design evaluated, bounds updated, no
    // history, nothing selected, the generator at its initial words.
    void startWith(const CoilDesign& start) {
        design = start;
        bounds = ParameterBounds{};
        evaluateDesign();
        updateParameterBounds(bounds, design);
        history = History{};
        random = RandomGenerator{};
        marks = {};
    }

    ModelContext context() const { return ModelContext{&builtInTables(), &calibration, rlcView}; }
    void evaluateDesign() { evaluateCoil(design, context(), results); }

    void select(std::initializer_list<int> parameters) {
        for (const int p : parameters) marks[static_cast<std::size_t>(p - kTurns)] = true;
    }
    void select(const std::vector<int>& parameters) {
        for (const int p : parameters) marks[static_cast<std::size_t>(p - kTurns)] = true;
    }

    // One run over the marked parameters; the design, results, bounds and
    // history become the run's and the marks are cleared.
    const OptimizeRun& optimize(std::int64_t limit = kOptimizerEvaluationLimit) {
        last = optimizeDesign(design, bounds, context(), marks, random, limit);
        design = last.design;
        results = last.results;
        bounds = last.bounds;
        history = last.history;
        marks = {};
        return last;
    }

    // Undo or Redo with the evaluation after it.
    void undoOrRedo() {
        undoRedo(design, bounds, history);
        evaluateDesign();
    }

    // The current results are those of the design as it stands.
    bool resultsAreCurrent() const {
        const CoilResults fresh = evaluate(design, rlcView);
        return sameBits(fresh.optimizerMerit, results.optimizerMerit) &&
               sameBits(fresh.optimizerInductance, results.optimizerInductance);
    }

    Calibration calibration;
    bool rlcView = false;
    alignas(4) CoilDesign design{};  // the packed record's floats on their natural alignment
    CoilResults results{};
    ParameterBounds bounds;
    History history;
    RandomGenerator random;
    OptimizerSelection marks{};
    OptimizeRun last;
};

}  // namespace velm::test
