// What the commands print about one design: the design, its results and
// notes, as JSON (an object with the results' keys and the design under
// "design"), as CSV (a header line, then one row per design) or as an
// aligned text table the way the results panel reads, with everything the
// panel shows only one at a time. JSON and CSV are in SI units with keys in
// snake_case; text is in the units of the design's metricUnits (inches or
// millimetres), which a command sets to those of --units for its text
// (Invocation::inTextUnits).
//
// Every output field is one entry of the field table in report.cpp (its
// key, SI unit, meaning, getter, and for the results its text label and
// number format): the JSON and CSV writers, the CSV header, the text table's
// results and the key list of docs/command-line.md (outputKeysMarkdown) are
// all made from it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/json_writer.h"
#include "design/coil_design.h"
#include "design/tables.h"
#include "model/coil_model.h"
#include "model/drive.h"

namespace velm::cli {

struct Report {
    CoilDesign design{};
    CoilResults results{};
    // Remarks about the design, one sentence each: values that were clamped,
    // and whatever else a command has to say about it. Every format shows
    // them (CSV leaves them out).
    std::vector<std::string> notes;
    // A command's own failure for this design (an inductance that cannot be
    // held): its code and words replace the model's error code and error,
    // and the results are still shown when the model could evaluate it.
    struct Failure {
        int code;
        std::string text;
    };
    std::optional<Failure> failure;
    // --power or --current: the coil at that RF level (model/drive.h),
    // valid when the results are. Without it the fields of the level are
    // left out of every format, not written empty.
    bool driven = false;
    DriveLevels drive{};
};

// The levels of a driven report from its lead-end voltage: driven set, and
// drive filled when the results are valid.
void setDrive(Report& report, double leadEndVoltage);

// The reason for a model error code in words; empty for 0.
std::string_view errorText(int errorCode);

// Evaluates the design into a report with no notes.
Report evaluateReport(const CoilDesign& design, const ModelContext& context);

// The validity notes (model/validity.h: where docs/validation.md shows the
// model departing) of the report's design and results, after its other
// notes: what every command that prints a design adds to it.
void addValidityNotes(Report& report);

// The report's fields into an object that is already open: the results,
// "error_code", "error", "design" and "notes".
void writeJsonFields(JsonWriter& json, const Report& report, const Tables& t);
// The whole object.
void appendJson(std::string& out, const Report& report, const Tables& t);
// One report as one object of a stream of them, its first field a number
// that places it ("line" of serve, "point" of sweep), the report's fields
// after it. The caller writes what goes between the objects.
void appendJsonRow(std::string& out, std::string_view placeKey, std::int64_t place, const Report& report,
                   const Tables& t);

// CSV rows as they are written, one report at a time: the header line, then
// a line per report. A command's own columns come first, each row's values
// of them given as text. The design's columns are kept as the row before
// had them, so that a value that repeats is copied instead of formatted
// again (a sweep's rows differ in one or two of them).
class CsvRows {
public:
    // driven: the columns of --power and --current are written (empty in a
    // row whose report has no valid level).
    explicit CsvRows(const Tables& t, bool driven = false) : tables_(t), driven_(driven) {}
    void header(std::string& out, std::span<const std::string_view> leading = {});
    void row(std::string& out, const Report& report, std::span<const std::string> leading = {});

    static constexpr std::size_t kColumns = 24;

private:
    struct Entry {
        bool valid = false;
        std::uint8_t kind = 0;
        std::uint8_t length = 0;
        std::uint32_t size = 0;
        std::uint64_t key = 0;
        char text[31];
    };
    const Tables& tables_;
    bool driven_;
    Entry entries_[kColumns];
};
// A CSV field: quoted when it holds a comma, a quote or a line end.
void appendCsvField(std::string& out, std::string_view text);

// Text: a table of the design and its results. One line is a label, a
// number and its unit; the columns are aligned by the caller.
struct TextLine {
    std::string label;
    std::string number;  // empty for a line of text only (then unit holds it)
    std::string unit;
};
std::vector<TextLine> designLines(const Report& report, const Tables& t);
std::vector<TextLine> resultLines(const Report& report, const Tables& t);
// The lines of the RF level alone (those resultLines ends with for a
// driven report); none for a report that is not.
std::vector<TextLine> driveLines(const Report& report, const Tables& t);

// A section of aligned text: its heading line, then its lines, one list per
// column; textColumns is made of two of them.
struct TextSection {
    std::string heading;
    std::vector<std::vector<TextLine>> columns;
};
// The sections aligned together, under one line of column headings (none
// when headings is empty).
std::string sectionsText(const std::vector<TextSection>& sections, const std::vector<std::string>& headings);
// A value with four significant digits and an SI prefix for its unit
// ("12.34 kV", "850.0 mA"): the RF levels and the tank's figures in text.
TextLine engineeringLine(std::string label, double value, std::string_view unit);

// The table of one report: "Design", its lines, "Results", its lines, then
// the notes.
std::string textTable(const Report& report, const Tables& t);
// Several reports side by side under the given headings, with their notes
// after the table.
std::string textColumns(const std::vector<const Report*>& reports, const std::vector<std::string>& headings,
                        const Tables& t);
// The notes as text lines ("Note: ...").
void appendTextNotes(std::string& out, const std::vector<std::string>& notes);

// The inductance, resistance and other ranged values as the results panel
// prints them (resolution 0): number and unit.
TextLine inductanceLine(std::string label, double henry);
TextLine ohmLine(std::string label, double ohm);

// The field table for a caller that takes the values themselves (the
// Python module): one field's value as JSON and CSV write it, a number (a
// float, in SI units), a whole number, a text, or nothing (null, an empty
// CSV field). A text lives as long as the tables.
struct FieldValue {
    enum Kind : std::uint8_t { kNull, kNumber, kInteger, kText } kind = kNull;
    float number = 0;
    std::int64_t integer = 0;
    std::string_view text;
};
// The keys of the results (all but "design" and "notes"), and of the
// design, in the table's order.
std::span<const std::string_view> resultKeys();
std::span<const std::string_view> designKeys();
// A report's values of them, in the same order; out holds as many as the keys.
void resultValues(const Report& report, const Tables& t, std::span<FieldValue> out);
void designValues(const Report& report, const Tables& t, std::span<FieldValue> out);
// resultValues of many designs at once (the reports of designs[d] and
// results[d], without notes or a failure), each result into a column of its
// own: one ResultColumn for each key, its element d written, a number as
// its float (NaN for null), a whole number as an int32; a key whose column
// has neither pointer, and a text, is skipped. The shares of the input
// power lost are found together (lossPercents), bit for bit as resultValues.
struct ResultColumn {
    float* numbers = nullptr;
    std::int32_t* integers = nullptr;
};
void resultColumns(std::span<const CoilDesign> designs, std::span<const CoilResults> results, const Tables& t,
                   std::span<const ResultColumn> columns);

// The key list of docs/command-line.md, made from the field table: the
// results' keys, then the design's, each a Markdown table of key, unit and
// meaning.
std::string outputKeysMarkdown();
// The document with the key list between its two marker lines (the line
// that ends "(outputKeysMarkdown); ... -->" and kOutputKeysEnd) made again;
// nothing when the document has no such lines.
std::optional<std::string> withOutputKeys(std::string_view document);
inline constexpr std::string_view kOutputKeysBegin = "(outputKeysMarkdown); tests/cli fails while they differ from it. -->\n";
inline constexpr std::string_view kOutputKeysEnd = "<!-- end of the tables made from the field table -->";

}  // namespace velm::cli
