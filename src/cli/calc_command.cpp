// velm calc: one design, evaluated and printed; the exit code is the model's
// error code.
#include "cli/commands.h"

namespace velm::cli {

void appendReport(Invocation& run, const Report& report) {
    switch (run.format) {
        case Format::kJson:
            appendJson(run.out, report, run.tables);
            run.out += '\n';
            break;
        case Format::kCsv:
            appendCsvHeader(run.out);
            appendCsvRow(run.out, report, run.tables);
            break;
        case Format::kText:
            run.out += textTable(report, run.tables);
            break;
    }
}

int runCalc(Invocation& run) {
    Report report = evaluateReport(run.design, run.context());
    report.notes = run.notes;
    appendReport(run, report);
    return report.results.errorCode;
}

}  // namespace velm::cli
