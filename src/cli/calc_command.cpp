// velm calc: one design, evaluated and printed; the exit code is the model's
// error code. After the notes on the input come the validity notes: where
// the design lies outside what docs/validation.md shows the model can do.
#include "cli/commands.h"
#include "model/validity.h"

namespace velm::cli {

void appendReport(Invocation& run, const Report& report) {
    switch (run.format) {
        case Format::kJson:
            appendJson(run.out, report, run.tables);
            run.out += '\n';
            break;
        case Format::kCsv: {
            CsvRows csv(run.tables);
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

Report calcReport(const Invocation& run) {
    Report report = evaluateReport(run.design, run.context());
    report.notes = run.notes;
    for (ValidityNote& note : validityNotes(report.design, report.results)) report.notes.push_back(std::move(note.text));
    return report;
}

int runCalc(Invocation& run) {
    const Report report = calcReport(run);
    appendReport(run, report);
    return report.results.errorCode;
}

}  // namespace velm::cli
