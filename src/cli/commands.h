// The run functions of the commands in the table (cli/command_table.cpp).
#pragma once

#include "cli/command.h"
#include "cli/drive_options.h"
#include "plot/plot_picture.h"
#include "export/measurement.h"

namespace velm::cli {

int runCalc(Invocation& run);
// calc --input FILE: every design of the file (- for standard input).
int runCalcInput(Invocation& run, std::string_view name);
int runSweep(Invocation& run);
int runSolve(Invocation& run);
int runOptimize(Invocation& run);
int runServe(Invocation& run);
int runPlot(Invocation& run);
int runExport(Invocation& run);
int runCompare(Invocation& run);
int runResonate(Invocation& run);

// The table of resonate's keys for each capacitor, as docs/command-line.md
// shows it (tests/cli checks that it does).
std::string resonateKeysMarkdown();

int runFit(Invocation& run);

// A figure in compare's and fit's text and CSV: printf's pattern, "-" when
// the value is not finite.
std::string figureText(double v, const char* pattern = "%.6g");

// A measurement file (export/measurement.h) read through the FileSystem
// into read; an exit code (the message written) when it cannot be opened
// (66), is larger than 64 MiB or is no measurement (65, with its line).
std::optional<int> readMeasuredFile(Invocation& run, const std::string& file, MeasurementRead& read);

// The words of velm plot's --kind (in the order of the plot kinds), --size
// (in the order of the window sizes) and --grid.
std::span<const std::string_view> plotKindWords();
std::span<const std::string_view> plotSizeWords();
std::span<const std::string_view> plotGridWords();
// The kinds a measurement has too (q, inductance, resistance): those of
// velm compare --kind.
std::span<const std::string_view> measuredPlotKindWords();

// --kind (one of kinds), --span, --grid and --size into the settings of a
// plot picture; an exit code when a value is bad.
std::optional<int> readPlotSettings(Invocation& run, PlotPictureSettings& settings,
                                    std::span<const std::string_view> kinds);
// The picture as PNG into the file (or standard output for "-"), written
// whole through a temporary file and a rename; 0 or the exit code.
int writePlotPng(Invocation& run, std::string_view path, const PlotPicture& picture);

// What calc reports: the invocation's design evaluated (at an RF level when
// drive is given), with the notes on its values and the validity notes.
Report calcReport(const Invocation& run, const std::optional<DriveRequest>& drive = std::nullopt);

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
