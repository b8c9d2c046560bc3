// A fresh program state around the default design, a generator at its fixed
// initial words, and the real panels redrawn on the program's screen with a
// count of the redraws.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "app/state.h"
#include "console/console_screen.h"
#include "console/screen_text.h"
#include "design/coil_design.h"
#include "optimize/history.h"
#include "optimize/optimizer.h"
#include "optimize/random_generator.h"
#include "support/test_support.h"

namespace velm::test {

inline int redrawCount = 0;

class OptimizerTest : public ::testing::Test {
protected:
    void SetUp() override { startWith(defaultDesign()); }
    void TearDown() override {
        setDesignRedraw(nullptr);
        setOptimizerEvaluationLimit(kOptimizerEvaluationLimit);
    }

    // The state start-up leaves: design evaluated, bounds updated, no
    // history, nothing selected.
    void startWith(const CoilDesign& design) {
        buildTables(tables);
        padTableNames(tables);
        app = AppState{};
        app.design = design;
        resetParameterBounds();
        evaluateCurrentDesign();
        updateParameterBounds(app.design);
        randomGenerator = RandomGenerator{};
        redrawCount = 0;
        consoleScreen.clear();
        setDesignRedraw([] {
            ++redrawCount;
            drawChangedPanels();
        });
    }

    // The ten cells of the action bar on the program's screen.
    static std::string barOnScreen() { return screenText(consoleScreen, 18, 27, 10); }
    // Rows 2 to 17 of the screen: the panels that show the design.
    static std::string panelsOnScreen() {
        std::string text;
        for (int row = 2; row <= 17; ++row) text += screenRowText(consoleScreen, row) + "\n";
        return text;
    }

    static void select(std::initializer_list<int> parameters) {
        for (const int p : parameters) app.loop.optimizeSelected[p - kTurns] = -1;
    }
    static void select(const std::vector<int>& parameters) {
        for (const int p : parameters) app.loop.optimizeSelected[p - kTurns] = -1;
    }

    static bool marksCleared() {
        for (const std::int8_t mark : app.loop.optimizeSelected)
            if (mark != 0) return false;
        return true;
    }

    // The current results are those of the design as it stands.
    static bool resultsAreCurrent() {
        const CoilResults fresh = evaluate(app.design, app.loop.rlcView != 0);
        return sameBits(fresh.optimizerMerit, app.results.optimizerMerit) &&
               sameBits(fresh.optimizerInductance, app.results.optimizerInductance);
    }
};

}  // namespace velm::test
