// velm serve: JSON requests, one per line, answered in order, one line each.
// Input is read in whatever pieces arrive; every complete line in a piece is
// answered, and the answers are written out when the server is about to
// wait for the next piece, so that a caller sending one line gets its
// answer at once and a bulk run writes once per piece, not once per line.
// The calc requests of a piece are evaluated together (evaluateCoils), up to
// kMaxPending at a time; their answers keep their places among the others.
//
// Map: the request keys; one request to its answer; the read loop.
#include <cmath>
#include <cstring>

#include "cli/commands.h"
#include "cli/inductance_solver.h"
#include "cli/message_text.h"
#include "cli/request_parser.h"
#include "cli/values.h"

namespace velm::cli {

namespace {

constexpr std::size_t kReadSize = 1 << 16;
constexpr std::size_t kMaxLine = 1 << 20;     // a longer line (its line end aside) is answered as an error and skipped
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";  // U+FEFF in UTF-8
constexpr std::size_t kOutputFlush = 1 << 20; // answers written at once when this many have piled up
constexpr std::size_t kMaxPending = 256;       // calc requests evaluated together at the most

class Server {
public:
    explicit Server(Invocation& run)
        : run_(run),
          parser_(run.environment.makeRequestParser != nullptr ? run.environment.makeRequestParser()
                                                               : makeRequestParser()) {}

    int serve();

private:
    void answer(std::string_view line);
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

    // A calc request taken and not yet evaluated.
    struct PendingCalc {
        std::int64_t line;
        std::vector<std::string> notes;
    };

    Invocation& run_;
    std::unique_ptr<RequestParser> parser_;
    std::vector<RequestMember> members_;
    std::string out_;
    std::int64_t lineNumber_ = 0;
    Report report_;
    std::vector<PendingCalc> pending_;
    std::vector<CoilDesign> pendingDesigns_;
    std::vector<CoilResults> pendingResults_;
};

// Evaluates the calc requests taken so far, together, and writes their
// answers; before any other answer, so that the answers stay in order.
void Server::settle() {
    if (pending_.empty()) return;
    pendingResults_.assign(pending_.size(), CoilResults{});
    evaluateCoils(pendingDesigns_, run_.context(), pendingResults_);
    for (std::size_t i = 0; i < pending_.size(); ++i) {
        report_.design = pendingDesigns_[i];
        report_.results = pendingResults_[i];
        report_.notes = std::move(pending_[i].notes);
        appendJsonRow(out_, "line", pending_[i].line, report_, run_.tables);
        out_ += '\n';
    }
    pending_.clear();
    pendingDesigns_.clear();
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
    const RequestValue* command = nullptr;
    const RequestValue* inductance = nullptr;
    const RequestValue* adjust = nullptr;
    for (const RequestMember& m : members_) {
        const RequestValue& v = m.value;
        const int option = designOptionOf(m.key);
        if (m.key == "command") {
            command = &v;
        } else if (m.key == "inductance") {
            inductance = &v;
        } else if (m.key == "adjust") {
            adjust = &v;
        } else if (option < 0 || option == kDesignFile || option == kSaveFile) {
            error = "unknown key " + inQuotes(m.key) +
                    "; the keys are the design options without their dashes, command, inductance and adjust";
            if (option == kDesignFile)
                error = inQuotes(m.key) + " is not taken by serve; give --design on its command line";
            if (option == kSaveFile)
                error = inQuotes(m.key) +
                        " is not taken by serve: its answers are lines of JSON, it writes no design file";
            return false;
        } else if (v.kind == RequestValue::kOther) {
            error = std::string(m.key) + ": a text or a number";
            return false;
        } else {
            OptionValue& o = values[static_cast<std::size_t>(option)];
            o.given = true;
            o.isNumber = v.kind == RequestValue::kNumber;
            o.text = v.text;
            o.number = v.number;
        }
    }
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
        pending_.push_back({lineNumber_, std::move(report_.notes)});
        pendingDesigns_.push_back(design);
        if (pending_.size() >= kMaxPending) settle();
        return true;
    }
    const InductanceSolution s = solveInductance(design, run_.context(), adjusted, target);
    report_.design = s.design;
    report_.results = s.results;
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

void Server::answer(std::string_view line) {
    ++lineNumber_;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string error;
    if (line.size() > kMaxLine) {
        // The buffer takes a little more than kMaxLine before it skips; the
        // limit is the same for every line however the input came.
        answerError("the line is longer than " + std::to_string(kMaxLine) + " bytes");
    } else {
        // A byte-order mark before the JSON (a file saved by Notepad, or
        // several such files put one after the other) is not part of the
        // request: RFC 8259 lets a parser ignore it, and each line is a JSON
        // text of its own, so it is skipped at the start of any line.
        if (line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
        if (!parser_->parse(line, members_, error) || !answerRequest(error)) answerError(error);
    }
    if (out_.size() >= kOutputFlush) static_cast<void>(flush());  // a failure stops the read loop
}

int Server::serve() {
    // The input as it arrives, with room after it for the parser to read past
    // the last line.
    std::vector<char> buffer(kReadSize + kRequestPadding);
    std::size_t begin = 0, end = 0;
    bool skipping = false;  // inside a line too long to take
    ByteSource& input = *run_.environment.input;
    for (;;) {
        // Every complete line in the buffer.
        for (;;) {
            const void* found = std::memchr(buffer.data() + begin, '\n', end - begin);
            if (found == nullptr) break;
            const std::size_t newline = static_cast<std::size_t>(static_cast<const char*>(found) - buffer.data());
            if (!skipping) answer(std::string_view(buffer.data() + begin, newline - begin));
            if (run_.outputFailed()) return kExitIoError;
            skipping = false;
            begin = newline + 1;
        }
        // The part of a line that remains goes to the front.
        std::memmove(buffer.data(), buffer.data() + begin, end - begin);
        end -= begin;
        begin = 0;
        if (end == buffer.size() - kRequestPadding) {
            if (end >= kMaxLine) {
                if (!skipping) {
                    ++lineNumber_;
                    answerError("the line is longer than " + std::to_string(kMaxLine) + " bytes");
                }
                skipping = true;
                end = 0;
            } else {
                buffer.resize(buffer.size() * 2);
            }
        }
        // About to wait for input: the answers so far go out first.
        if (!flush()) return kExitIoError;
        const std::size_t n = input.read(buffer.data() + end, buffer.size() - kRequestPadding - end);
        if (n == 0) break;
        end += n;
    }
    if (end > 0 && !skipping) answer(std::string_view(buffer.data(), end));  // a last line without its line end
    return flush() ? 0 : kExitIoError;
}

}  // namespace

int runServe(Invocation& run) {
    Server server(run);
    return server.serve();
}

}  // namespace velm::cli
