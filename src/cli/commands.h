// The run functions of the commands in the table (cli/command_table.cpp).
#pragma once

#include "cli/command.h"

namespace velm::cli {

int runCalc(Invocation& run);
int runSweep(Invocation& run);
int runSolve(Invocation& run);
int runOptimize(Invocation& run);
int runServe(Invocation& run);
int runPlot(Invocation& run);
int runExport(Invocation& run);
int runCompare(Invocation& run);

// The words of velm plot's --kind (in the order of the plot kinds), --size
// (in the order of the window sizes) and --grid.
std::span<const std::string_view> plotKindWords();
std::span<const std::string_view> plotSizeWords();
std::span<const std::string_view> plotGridWords();

// What calc reports: the invocation's design evaluated, with the notes on
// its values and the validity notes.
Report calcReport(const Invocation& run);

// The report of the invocation's design in its format, appended to its
// output: what calc prints, and what solve prints for its result.
void appendReport(Invocation& run, const Report& report);

// CSV rows have no place for notes: each goes to standard error as a line
// "velm: note: ...", so that standard output stays CSV alone.
void messageNotes(Invocation& run, const std::vector<std::string>& notes);

// The words of --adjust and the parameters they name, in the same order.
inline constexpr std::string_view kAdjustWords[] = {"turns", "length", "diameter"};
inline constexpr int kAdjustParameters[] = {kTurns, kCoilLength, kCoilDiameter};

// --adjust: the parameter that holds or solves an inductance (turns unless
// given) and its word. An exit code when the value is bad.
std::optional<int> readAdjusted(Invocation& run, int& parameter, std::string_view& word);

}  // namespace velm::cli
