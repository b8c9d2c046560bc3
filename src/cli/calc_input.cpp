// velm calc --input FILE: many designs, one a row, each answered as calc
// answers one, in order, as they are read. The input is CSV (RFC 4180)
// whose header names design options, or JSON lines as serve reads them; its
// first line that is not blank says which: JSON lines when it begins with
// "{" (after a byte-order mark and blanks), else the CSV header. A row
// starts from the design of the command line (--design and the design
// options), and its values override it; a CSV field left empty keeps the
// command line's value. A row that cannot be taken is answered by an error
// row with the words calc gives for the same value, and the rest go on.
//
// The reading (the lines as they arrive, the over-long line), the JSON keys
// and the evaluation of the designs in batches are serve's
// (cli/design_stream.h); the answers are calc's report in its format, each
// placed by its row number.
//
// Map: the CSV record; the answers in each format; the rows (CSV header,
// CSV row, JSON line); the read loop.
#include <algorithm>

#include "cli/commands.h"
#include "cli/design_stream.h"
#include "cli/message_text.h"

namespace velm::cli {

namespace {

constexpr std::string_view kCommandWords = "calc --input";
constexpr std::string_view kWhyNoSave = "it answers many designs and saves none";

// One CSV record (RFC 4180) from the lines it spans: fields separated by
// commas, each either plain or in double quotes, inside which a comma, a
// line end or a doubled quote ("") is part of the field. Blanks around a
// field are not part of it, but for those inside its quotes (a header
// written "turns, wire").
class CsvRecord {
public:
    // Adds the next line; true when the record is complete, false when a
    // quoted field goes on on the next line.
    bool addLine(std::string_view line) {
        size_ += line.size() + 1;
        for (const char c : line) {
            if (!error_.empty()) break;
            switch (state_) {
                case kStart:
                    if (c == ' ' || c == '\t') {
                        // before the field
                    } else if (c == '"') {
                        field();  // emptied for its text
                        state_ = kQuoted;
                        quoted_ = true;
                    } else if (c == ',') {
                        endField();
                    } else {
                        field() += c;
                        state_ = kPlain;
                    }
                    break;
                case kPlain:
                    if (c == ',')
                        endField();
                    else if (c == '"')
                        error_ = "a quote inside a field that does not begin with one; a field with a quote is "
                                 "written in quotes, the quote doubled";
                    else
                        field() += c;
                    break;
                case kQuoted:
                    if (c == '"')
                        state_ = kQuoteSeen;
                    else
                        field() += c;
                    break;
                case kQuoteSeen:
                    if (c == '"') {
                        field() += '"';
                        state_ = kQuoted;
                    } else if (c == ',') {
                        endField();
                    } else if (c == ' ' || c == '\t') {
                        state_ = kQuoteEnded;
                    } else {
                        error_ = "text after the closing quote of a field";
                    }
                    break;
                case kQuoteEnded:
                    if (c == ',')
                        endField();
                    else if (c != ' ' && c != '\t')
                        error_ = "text after the closing quote of a field";
                    break;
            }
        }
        if (error_.empty() && state_ == kQuoted) {
            if (size_ <= kMaxLine) {
                field() += '\n';
                return false;
            }
            error_ = "the row is longer than " + std::to_string(kMaxLine) + " bytes";
        }
        if (error_.empty()) endField();
        return true;
    }

    // The record cannot be taken, for this reason.
    void fail(std::string why) { error_ = std::move(why); }

    // The fields of a complete record, or why it is not one.
    std::span<const std::string> fields() const { return {fields_.data(), count_}; }
    const std::string& error() const { return error_; }

    void clear() {
        count_ = 0;
        state_ = kStart;
        quoted_ = false;
        size_ = 0;
        error_.clear();
    }

private:
    std::string& field() {
        if (count_ == fields_.size()) fields_.emplace_back();
        if (state_ == kStart) fields_[count_].clear();
        return fields_[count_];
    }
    void endField() {
        std::string& f = field();
        if (!quoted_) {
            const std::size_t first = f.find_first_not_of(" \t");
            f.erase(0, first == std::string::npos ? f.size() : first);
            f.erase(f.find_last_not_of(" \t") + 1);
        }
        ++count_;
        state_ = kStart;
        quoted_ = false;
    }

    // Before a field, inside a plain one, inside quotes, just after a quote
    // inside them (a doubled one or the closing one), after the closing one.
    enum State { kStart, kPlain, kQuoted, kQuoteSeen, kQuoteEnded } state_ = kStart;
    std::vector<std::string> fields_;  // the first count_ are the record's; the rest keep their room
    std::size_t count_ = 0;
    bool quoted_ = false;   // the field being read began with a quote
    std::size_t size_ = 0;  // bytes of the record so far, its line ends counted
    std::string error_;
};

bool blankLine(std::string_view line) { return line.find_first_not_of(" \t") == std::string_view::npos; }

class InputRows {
public:
    InputRows(Invocation& run, std::string_view name, ByteSource& input)
        : run_(run), name_(name), input_(input), csv_(run.tables) {}

    int answerAll();

private:
    enum class Kind { kUndecided, kCsv, kJsonLines };

    bool line(std::string_view text, bool tooLong);
    bool csvLine(std::string_view text, bool tooLong);
    bool endRecord();
    bool csvHeader(std::span<const std::string> names);
    void csvRow();
    void jsonLine(std::string_view text, bool tooLong);
    void answerDesign(const DesignValues& values);

    void beginOutput();
    void answer(std::int64_t row, Report& report);
    void answerError(std::string_view error);
    void settle() {
        batch_.settle(run_.context(), [this](std::int64_t row, Report& report) { answer(row, report); });
    }
    bool flush() {
        settle();
        const bool sent = run_.send(run_.out);
        run_.out.clear();
        return sent;
    }
    // The whole input refused (its header): the message, and exit code 65.
    bool refuse(std::string why) {
        run_.usageError("--input " + inQuotes(name_) + ": " + why);
        refused_ = true;
        return false;
    }

    Invocation& run_;
    std::string_view name_;
    ByteSource& input_;
    Kind kind_ = Kind::kUndecided;
    bool headerPending_ = true;  // CSV: the next record is the header
    std::vector<std::string> blankLines_;  // JSON lines: the blank lines before the first request
    std::int64_t row_ = 0;
    bool refused_ = false;
    bool anyRefused_ = false;  // a row was answered by an error
    int firstModelError_ = 0;
    bool firstAnswer_ = true;

    CsvRecord record_;
    bool recordOpen_ = false;              // a record spans the lines so far
    std::vector<int> columns_;             // the design option of each CSV column
    std::unique_ptr<RequestParser> parser_;
    std::vector<RequestMember> members_;
    DesignBatch batch_;
    CsvRows csv_;
    std::size_t csvColumns_ = 0, csvErrorColumn_ = 0;  // of the output's CSV header
};

// The output's beginning once the input is known to be one: the CSV header,
// with the row first.
void InputRows::beginOutput() {
    if (run_.format != Format::kCsv) return;
    constexpr std::string_view kLeading[] = {"row"};
    const std::size_t from = run_.out.size();
    csv_.header(run_.out, kLeading);
    const std::string_view header = std::string_view(run_.out).substr(from);
    std::size_t column = 0;
    for (std::size_t at = 0; at < header.size(); ++column) {
        const std::size_t end = std::min(header.find(',', at), header.size() - 1);
        if (header.substr(at, end - at) == "error") csvErrorColumn_ = column;
        at = end + 1;
    }
    csvColumns_ = column;
}

void InputRows::answer(std::int64_t row, Report& report) {
    addValidityNotes(report);
    if (firstModelError_ == 0) firstModelError_ = report.results.errorCode;
    std::string& out = run_.out;
    switch (run_.format) {
        case Format::kJson:
            appendJsonRow(out, "row", row, report, run_.tables);
            out += '\n';
            break;
        case Format::kCsv: {
            const std::string leading[] = {std::to_string(row)};
            csv_.row(out, report, leading);
            for (const std::string& note : report.notes)
                run_.message("velm: note: row " + std::to_string(row) + ": " + note);
            break;
        }
        case Format::kText:
            if (!firstAnswer_) out += '\n';
            out += "Row " + std::to_string(row) + "\n";
            out += textTable(run_.inTextUnits(report), run_.tables);
            break;
    }
    firstAnswer_ = false;
}

// The row row_ cannot be taken: its error row, after the answers before it.
void InputRows::answerError(std::string_view error) {
    settle();
    anyRefused_ = true;
    std::string& out = run_.out;
    switch (run_.format) {
        case Format::kJson: {
            JsonWriter json(out);
            json.beginObject();
            json.field("row", row_);
            json.field("error", error);
            json.endObject();
            out += '\n';
            break;
        }
        case Format::kCsv:
            out += std::to_string(row_);
            for (std::size_t c = 1; c < csvColumns_; ++c) {
                out += ',';
                if (c == csvErrorColumn_) appendCsvField(out, error);
            }
            out += '\n';
            break;
        case Format::kText:
            if (!firstAnswer_) out += '\n';
            out += "Row " + std::to_string(row_) + ": " + std::string(error) + "\n";
            break;
    }
    firstAnswer_ = false;
}

// The row's values over the command line's design, as calc applies its
// options; a value refused in calc's words.
void InputRows::answerDesign(const DesignValues& values) {
    CoilDesign design = run_.design;
    ParameterBounds bounds = run_.bounds;
    std::vector<std::string> notes;
    if (const auto e = applyDesignValues(values, run_.tables, run_.calibration, design, bounds, notes)) {
        answerError("--" + e->key + " " + inQuotes(e->value) + ": " + e->reason);
        return;
    }
    batch_.add(row_, design, std::move(notes));
    if (batch_.full()) settle();
}

bool InputRows::csvHeader(std::span<const std::string> names) {
    columns_.clear();
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        if (name.empty()) return refuse("column " + std::to_string(i + 1) + " of the header has no name");
        const int option = designOptionOf(name);
        if (option == kDesignFile) return refuse("column " + inQuotes(name) + ": give --design on the command line");
        if (option == kSaveFile) return refuse("column " + inQuotes(name) + ": " + std::string(kWhyNoSave));
        if (option < 0)
            return refuse("unknown column " + inQuotes(name) +
                          "; the columns are the design options without their dashes, such as "
                          "turns,wire,diameter,length,frequency");
        if (std::find(columns_.begin(), columns_.end(), option) != columns_.end())
            return refuse("column " + inQuotes(name) + " is named twice");
        columns_.push_back(option);
    }
    return true;
}

void InputRows::csvRow() {
    ++row_;
    if (!record_.error().empty()) return answerError(record_.error());
    const auto fields = record_.fields();
    if (fields.size() != columns_.size())
        return answerError(std::to_string(fields.size()) + (fields.size() == 1 ? " field" : " fields") +
                           " where the header has " + std::to_string(columns_.size()));
    DesignValues values{};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].empty()) continue;  // the command line's value
        OptionValue& v = values[static_cast<std::size_t>(columns_[i])];
        v.given = true;
        v.text = fields[i];
    }
    answerDesign(values);
}

bool InputRows::csvLine(std::string_view text, bool tooLong) {
    if (!recordOpen_) {
        if (!tooLong && blankLine(text)) return true;  // no row
        record_.clear();
    }
    if (tooLong) {
        record_.fail(tooLongLineError());
    } else if (!record_.addLine(text)) {
        recordOpen_ = true;  // a quoted field goes on
        return true;
    }
    recordOpen_ = false;
    return endRecord();
}

// A complete record: the header, or a row.
bool InputRows::endRecord() {
    if (!headerPending_) {
        csvRow();
        return true;
    }
    headerPending_ = false;
    if (!record_.error().empty()) return refuse("the header: " + record_.error());
    if (!csvHeader(record_.fields())) return false;
    beginOutput();
    return true;
}

void InputRows::jsonLine(std::string_view text, bool tooLong) {
    ++row_;
    if (tooLong) return answerError(tooLongLineError());
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    std::string error;
    DesignValues values{};
    RequestExtras extras;
    if (!parser_->parse(text, members_, error) ||
        !readRequestMembers(members_, kCommandWords, kWhyNoSave, values, extras, error))
        return answerError(error);
    if (extras.command != nullptr &&
        (extras.command->kind != RequestValue::kString || extras.command->text != "calc"))
        return answerError("command: \"calc\" (unless given); velm serve answers \"solve\"");
    if (extras.inductance != nullptr || extras.adjust != nullptr)
        return answerError(std::string(extras.inductance != nullptr ? "inductance" : "adjust") +
                           " goes with \"command\": \"solve\", which velm serve answers");
    answerDesign(values);
}

bool InputRows::line(std::string_view text, bool tooLong) {
    if (kind_ == Kind::kUndecided) {
        // The first line that is not blank decides, a byte-order mark at
        // its start set aside (JSON lines skip one at the start of any line).
        if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
        if (!tooLong && blankLine(text)) {
            blankLines_.emplace_back(text);
            return true;
        }
        kind_ = !tooLong && text[text.find_first_not_of(" \t")] == '{' ? Kind::kJsonLines : Kind::kCsv;
        if (kind_ == Kind::kJsonLines) {
            parser_ = run_.environment.makeRequestParser != nullptr ? run_.environment.makeRequestParser()
                                                                    : makeRequestParser();
            beginOutput();
            // The blank lines before it are lines of JSON lines, each
            // answered as serve answers an empty line. The parser reads past
            // the end of a line; the line's own copy has room for it.
            for (std::string& blank : blankLines_) {
                const std::size_t size = blank.size();
                blank.append(kRequestPadding, ' ');
                jsonLine(std::string_view(blank).substr(0, size), false);
            }
        }
        blankLines_.clear();
    }
    if (kind_ == Kind::kJsonLines)
        jsonLine(text, tooLong);
    else if (!csvLine(text, tooLong))
        return false;
    if (run_.out.size() >= kOutputFlush) static_cast<void>(flush());  // a failure stops the read loop
    return !run_.outputFailed();
}

int InputRows::answerAll() {
    const bool read = readLines(
        input_, [this](std::string_view text, bool tooLong) { return line(text, tooLong); },
        [this] { return flush(); });
    if (refused_) return kExitDataError;
    if (!read) return kExitIoError;
    if (kind_ == Kind::kUndecided) {
        refuse("holds no designs and no header; it takes CSV whose header names design options "
               "(turns,wire,diameter,length,frequency), or JSON lines");
        return kExitDataError;
    }
    if (recordOpen_) {
        record_.fail("a quoted field has no closing quote");
        if (!endRecord()) return kExitDataError;
    }
    if (!flush()) return kExitIoError;
    if (anyRefused_) return kExitDataError;
    return firstModelError_;
}

}  // namespace

int runCalcInput(Invocation& run, std::string_view name) {
    if (run.option("--save")) return run.usageError("--save takes one design; --input answers many and saves none");
    std::unique_ptr<ByteSource> file;
    ByteSource* input = run.environment.input;
    if (name != "-") {
        file = run.environment.files->openSource(std::string(name));
        if (file == nullptr) {
            run.message("velm: --input " + inQuotes(name) + ": cannot be opened");
            run.dropOutput_ = true;
            return kExitNoInput;
        }
        input = file.get();
    }
    // The command line's own notes (a clamped value) hold for every row that
    // keeps that value: said once, before the rows.
    messageNotes(run, run.notes);
    InputRows rows(run, name, *input);
    return rows.answerAll();
}

}  // namespace velm::cli
