// The command table: every command of `velm COMMAND [OPTIONS]` is one
// CommandSpec, registered in commandTable() (cli/command_table.cpp) with its
// options, help text, examples and the function that runs it. The parser,
// `velm --help`, `velm COMMAND --help`, the man page and the bash completion
// are all made from this table, so a new command is one entry there and one
// run function.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/design_options.h"
#include "cli/option_description.h"
#include "cli/report.h"
#include "design/tables.h"
#include "model/coil_model.h"
#include "platform/byte_streams.h"
#include "platform/files.h"

namespace velm {
class SeedSource;
}

namespace velm::cli {

class RequestParser;

// Exit codes besides the model's 0 to 5 (the last three as in sysexits.h).
inline constexpr int kExitNotReached = 6;   // solve: no value within the bounds reaches the target; a broadband fit short of its tolerance
inline constexpr int kExitUsage = 64;       // bad input
inline constexpr int kExitDataError = 65;   // a measurement file that is not one; calc --input: a row refused
inline constexpr int kExitNoInput = 66;     // a design file (or calc --input's file) that cannot be read
inline constexpr int kExitCannotCreate = 73; // a file that cannot be saved
inline constexpr int kExitIoError = 74;      // standard output that cannot be written

enum class Format { kText, kJson, kCsv };

// What a command runs in: the process's files, streams and resources.
struct CommandEnvironment {
    FileSystem* files = nullptr;
    ByteSource* input = nullptr;   // serve's requests, calc --input -
    ByteSink* output = nullptr;    // standard output
    ByteSink* errors = nullptr;    // standard error
    SeedSource* seed = nullptr;    // optimize without --seed
    SeedSource& (*seedSource)() = nullptr;  // or this one, asked for only then (it asks the processor)
    int threads = 1;               // evaluation threads a command may use (the caller included)
    // The JSON parser serve reads requests with; none: the build's choice.
    std::unique_ptr<RequestParser> (*makeRequestParser)() = nullptr;
};

struct CommandSpec;

// One run of a command: its options as given, the design they describe,
// and where the output goes.
struct Invocation {
    const CommandSpec* command = nullptr;
    std::string_view form;  // the command's form word, if it has forms
    CommandEnvironment environment;
    Tables tables;
    Calibration calibration;
    // The design from the defaults or --design, with the design options applied.
    CoilDesign design{};
    ParameterBounds bounds;
    std::vector<std::string> notes;  // from the design options: clamped values
    DesignValues designValues{};     // as given on the command line
    Format format = Format::kText;
    // --units: the units of lengths in text (1 millimetres, 0 inches, as the
    // design's metricUnits); none: the design's own. JSON and CSV numbers
    // stay in SI units.
    std::optional<std::uint8_t> textUnits;
    std::string out;  // standard output, written when the command ends

    // The command's own options: the value given, or nothing.
    std::optional<std::string_view> option(std::string_view name) const;
    // Every value an option was given, in the order of the arguments (the
    // one above is the last of them).
    std::vector<std::string_view> options(std::string_view name) const;
    bool flag(std::string_view name) const;

    // The design, or a report of it, with its lengths shown in the units
    // --units names; the values and the results are the same.
    CoilDesign inTextUnits(CoilDesign d) const {
        if (textUnits) d.metricUnits = *textUnits;
        return d;
    }
    Report inTextUnits(Report r) const {
        r.design = inTextUnits(r.design);
        return r;
    }

    ModelContext context(bool rlcView = false) const { return ModelContext{&tables, &calibration, rlcView}; }

    // The one-line message for bad input: "velm: OPTION "VALUE": WHY".
    // Returns kExitUsage; the output is dropped.
    int badValue(std::string_view option, std::string_view value, std::string_view why);
    int usageError(std::string_view message);  // "velm: COMMAND: MESSAGE"
    void message(std::string_view line);        // a line on standard error
    // Writes bytes to standard output. The first write that fails is
    // recorded (outputFailure_) and nothing is written after it; the runner
    // then reports it and exits with kExitIoError.
    [[nodiscard]] bool send(std::string_view bytes);
    bool outputFailed() const { return outputFailure_.has_value(); }
    // Writes the output so far once it holds at least bytes; for long output
    // whose input has all been checked. False once standard output has
    // failed: the command stops there.
    [[nodiscard]] bool passOutput(std::size_t bytes);

    // Filled by the command line runner from the arguments.
    std::vector<std::pair<std::string_view, std::string>> values_;
    std::vector<std::string_view> flags_;
    std::vector<std::pair<std::string_view, std::string>> everyValue_;
    // Nothing of the output is written: set by badValue and usageError, and
    // by a command that refuses its input after parsing (optimize and a held
    // sweep whose starting design cannot be built).
    bool dropOutput_ = false;
    std::optional<std::string> outputFailure_;  // why standard output failed, once it has
};

using CommandRun = int (*)(Invocation&);

struct CommandSpec {
    std::string_view name;
    std::string_view synopsis;     // after "velm ": "sweep --vary P --from A --to B [OPTIONS]"
    std::string_view summary;      // one line for `velm --help`
    std::string_view description;  // a paragraph for `velm COMMAND --help` and the man page
    std::vector<OptionSpec> options;               // the command's own
    std::vector<std::string_view> formats;         // the first is the default; empty: no --format
    bool designOptions = true;                     // takes the shared design options
    bool saves = true;                             // takes --save
    std::vector<std::string_view> examples;        // whole command lines
    CommandRun run = nullptr;
    // The words of which one must follow the command word, choosing its
    // form (velm export spice); empty: none. An option that belongs to one
    // form only begins its help with that form's word and a colon
    // ("touchstone: the first frequency"); the completion offers it after
    // that form's word alone (formOf).
    std::vector<std::string_view> forms = {};
};

// A 39-byte design file read into design; an exit code (the message
// written) when it cannot be read or is no design file.
std::optional<int> readDesignFile(Invocation& run, const std::string& file, CoilDesign& design);

// Every command, in the order of the help.
const std::vector<CommandSpec>& commandTable();
const CommandSpec* findCommand(std::string_view name);

// The --format option of a command.
OptionSpec formatOption(const CommandSpec& command);
// The options of a command's output, after its own in the help: --format,
// and --units where it writes text; none for a command without --format.
std::vector<OptionSpec> outputOptions(const CommandSpec& command);

// The form an option of the command belongs to alone, from its help's
// first word; empty for an option of every form.
std::string_view formOf(const CommandSpec& command, const OptionSpec& option);

}  // namespace velm::cli
