// velm serve: JSON requests, one per line, answered in order, one line each.
// Input is read in whatever pieces arrive; every complete line in a piece is
// answered, and the answers are written out when the server is about to
// wait for the next piece, so that a caller sending one line gets its
// answer at once and a bulk run writes once per piece, not once per line.
// The calc requests of a piece are evaluated together (evaluateCoils), up to
// DesignBatch::kMaxDesigns at a time; their answers keep their places among
// the others. The reading, the request's keys and the batch are shared with
// calc --input (cli/design_stream.h).
//
// Map: one request to its answer; the read loop.
#include <cmath>
#include <cstring>

#include "cli/commands.h"
#include "cli/design_stream.h"
#include "cli/inductance_solver.h"
#include "cli/message_text.h"
#include "cli/request_parser.h"
#include "cli/values.h"

namespace velm::cli {

namespace {

class Server {
public:
    explicit Server(Invocation& run)
        : run_(run),
          parser_(run.environment.makeRequestParser != nullptr ? run.environment.makeRequestParser()
                                                               : makeRequestParser()) {}

    int serve();

private:
    bool answer(std::string_view line, bool tooLong);
    void answerError(const std::string& error);
    bool answerRequest(std::string& error);
    void settle();
    // Writes the answers so far; false once standard output has failed,
    // and then the server stops reading and computing.
    bool flush() {
        settle();
        const bool sent = run_.send(out_);
        out_.clear();
        return sent;
    }

    Invocation& run_;
    std::unique_ptr<RequestParser> parser_;
    std::vector<RequestMember> members_;
    std::string out_;
    std::int64_t lineNumber_ = 0;
    Report report_;
    DesignBatch pending_;  // the calc requests taken and not yet evaluated
};

// Evaluates the calc requests taken so far, together, and writes their
// answers; before any other answer, so that the answers stay in order.
void Server::settle() {
    pending_.settle(run_.context(), [this](std::int64_t line, Report& report) {
        addValidityNotes(report);
        appendJsonRow(out_, "line", line, report, run_.tables);
        out_ += '\n';
    });
}

void Server::answerError(const std::string& error) {
    settle();
    JsonWriter json(out_);
    json.beginObject();
    json.field("line", lineNumber_);
    json.field("error", error);
    json.endObject();
    out_ += '\n';
}

// Answers the request in members_; false with the reason when it has a key
// or a value it cannot take.
bool Server::answerRequest(std::string& error) {
    DesignValues values{};
    RequestExtras extras;
    if (!readRequestMembers(members_, "serve", "its answers are lines of JSON, it writes no design file", values, extras,
                            error))
        return false;
    const RequestValue* command = extras.command;
    const RequestValue* inductance = extras.inductance;
    const RequestValue* adjust = extras.adjust;
    bool solve = false;
    if (command != nullptr) {
        if (command->kind != RequestValue::kString || (command->text != "calc" && command->text != "solve")) {
            error = "command: \"calc\" or \"solve\"";
            return false;
        }
        solve = command->text == "solve";
    }
    if (!solve && (inductance != nullptr || adjust != nullptr)) {
        error = std::string(inductance != nullptr ? "inductance" : "adjust") + " goes with \"command\": \"solve\"";
        return false;
    }
    double target = 0;
    int adjusted = kTurns;
    std::string_view adjustWord = "turns";
    if (solve) {
        if (inductance == nullptr) {
            error = "\"command\": \"solve\" needs \"inductance\"";
            return false;
        }
        if (inductance->kind == RequestValue::kNumber) {
            target = inductance->number;
            if (target - target != 0 || std::signbit(target) || !(target > 0)) {
                error = "inductance " + inQuotes(shortNumber(target)) + ": " +
                        (target - target != 0 ? "a number of henries, or a text such as \"10uH\""
                         : std::signbit(target) ? "an inductance cannot be negative"
                                                : "an inductance must be above 0");
                return false;
            }
        } else {
            const Parsed<double> l = readInductance(inductance->kind == RequestValue::kString ? inductance->text : "");
            if (!l.ok()) {
                error = "inductance " + inQuotes(inductance->text) + ": " + l.error;
                return false;
            }
            target = l.value;
        }
        if (adjust != nullptr) {
            const Parsed<int> a = readChoice(adjust->kind == RequestValue::kString ? adjust->text : "", kAdjustWords);
            if (!a.ok()) {
                error = "adjust: " + a.error;
                return false;
            }
            adjusted = kAdjustParameters[a.value];
            adjustWord = kAdjustWords[a.value];
        }
    }

    if (solve) settle();  // before this request's notes go into report_
    CoilDesign design = run_.design;
    ParameterBounds bounds = run_.bounds;
    report_.notes.clear();
    if (const auto e = applyDesignValues(values, run_.tables, run_.calibration, design, bounds, report_.notes)) {
        error = e->key + " " + inQuotes(e->value) + ": " + e->reason;
        return false;
    }

    if (!solve) {
        pending_.add(lineNumber_, design, std::move(report_.notes));
        if (pending_.full()) settle();
        return true;
    }
    const InductanceSolution s = solveInductance(design, run_.context(), adjusted, target);
    report_.design = s.design;
    report_.results = s.results;
    addValidityNotes(report_);
    JsonWriter json(out_);
    json.beginObject();
    json.field("line", lineNumber_);
    writeJsonFields(json, report_, run_.tables);
    json.key("solve");
    json.beginObject();
    json.field("adjust", adjustWord);
    json.field("target_inductance_h", target);
    json.field("reached", s.reached);
    json.endObject();
    json.endObject();
    out_ += '\n';
    return true;
}

bool Server::answer(std::string_view line, bool tooLong) {
    ++lineNumber_;
    std::string error;
    if (tooLong) {
        answerError(tooLongLineError());
    } else {
        // A byte-order mark before the JSON (a file saved by Notepad, or
        // several such files put one after the other) is not part of the
        // request: RFC 8259 lets a parser ignore it, and each line is a JSON
        // text of its own, so it is skipped at the start of any line.
        if (line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
        if (!parser_->parse(line, members_, error) || !answerRequest(error)) answerError(error);
    }
    if (out_.size() >= kOutputFlush) static_cast<void>(flush());  // a failure stops the read loop
    return !run_.outputFailed();
}

int Server::serve() {
    // About to wait for input: the answers so far go out first.
    const bool read = readLines(
        *run_.environment.input, [this](std::string_view line, bool tooLong) { return answer(line, tooLong); },
        [this] { return flush(); });
    return read && flush() ? 0 : kExitIoError;
}

}  // namespace

int runServe(Invocation& run) {
    Server server(run);
    return server.serve();
}

}  // namespace velm::cli
