// The run functions of the commands in the table (cli/command_table.cpp).
#pragma once

#include "cli/command.h"

namespace velm::cli {

int runCalc(Invocation& run);
int runSweep(Invocation& run);
int runSolve(Invocation& run);
int runOptimize(Invocation& run);
int runServe(Invocation& run);

// The report of the invocation's design in its format, appended to its
// output: what calc prints, and what solve prints for its result.
void appendReport(Invocation& run, const Report& report);

}  // namespace velm::cli
