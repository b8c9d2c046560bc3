// velm calc: one design, evaluated and printed; the exit code is the model's
// error code. After the notes on the input come the validity notes: where
// the design lies outside what docs/validation.md shows the model can do.
#include "cli/commands.h"
#include "cli/drive_options.h"

namespace velm::cli {

void appendReport(Invocation& run, const Report& report) {
    switch (run.format) {
        case Format::kJson:
            appendJson(run.out, report, run.tables);
            run.out += '\n';
            break;
        case Format::kCsv: {
            CsvRows csv(run.tables, report.driven);
            csv.header(run.out);
            csv.row(run.out, report);
            messageNotes(run, report.notes);
            break;
        }
        case Format::kText:
            run.out += textTable(run.inTextUnits(report), run.tables);
            break;
    }
}

void messageNotes(Invocation& run, const std::vector<std::string>& notes) {
    for (const std::string& note : notes) run.message("velm: note: " + note);
}

Report calcReport(const Invocation& run, const std::optional<DriveRequest>& drive) {
    Report report = evaluateReport(run.design, run.context());
    if (drive) driveReport(report, *drive);
    report.notes = run.notes;
    addValidityNotes(report);
    if (auto note = turnVoltageNote(report, run.inTextUnits(report.design).metricUnits != 0)) report.notes.push_back(std::move(*note));
    return report;
}

int runCalc(Invocation& run) {
    std::optional<DriveRequest> drive;
    if (const auto code = readDrive(run, drive)) return *code;
    if (const auto input = run.option("--input")) {  // cli/calc_input.cpp
        if (drive) return run.usageError("--power and --current take one design; --input answers many");
        return runCalcInput(run, *input);
    }
    const Report report = calcReport(run, drive);
    appendReport(run, report);
    return report.results.errorCode;
}

}  // namespace velm::cli
