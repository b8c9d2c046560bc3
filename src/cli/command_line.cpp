// Map: the invocation's helpers; parsing one command's options with CLI11
// (the options come from the command table); the design from --design and
// the design options; --save; runCommandLine.
#include "cli/command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>

#include "app/batch.h"
#include "app/customization_files.h"
#include "design/settings_block.h"
#include "cli/commands.h"
#include "cli/message_text.h"
#include "platform/process.h"
#include "platform/random_seed.h"

namespace velm::cli {

namespace {

// The options a command takes, in the order of its help: its own, the
// format, then the design options (with --save where the command saves).
std::vector<OptionSpec> allOptions(const CommandSpec& command) {
    std::vector<OptionSpec> options = command.options;
    for (const OptionSpec& option : outputOptions(command)) options.push_back(option);
    if (command.designOptions)
        for (const OptionSpec& option : designOptionSpecs())
            if (option.name != "--save" || command.saves) options.push_back(option);
    return options;
}

bool isHelp(std::string_view a) { return a == "--help" || a == "-h"; }

// Parses the arguments after the command word into the invocation: values
// of the command's own options and flags, and the design values. Returns an
// exit code when parsing ends the run (a message has been written).
std::optional<int> parseOptions(Invocation& run, const std::vector<std::string>& arguments) {
    const CommandSpec& command = *run.command;
    const std::vector<OptionSpec> options = allOptions(command);
    CLI::App app("", "velm " + std::string(command.name));
    app.set_help_flag();
    app.allow_extras();
    std::vector<std::string> texts(options.size());
    std::vector<CLI::Option*> parsed(options.size());
    for (std::size_t i = 0; i < options.size(); ++i) {
        const std::string name(options[i].name);
        if (options[i].isFlag())
            parsed[i] = app.add_flag(name);
        else
            parsed[i] = app.add_option(name, texts[i])->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    }
    // CLI11's parse of a vector takes its last argument first (it takes each
    // from the back): the arguments after the command word, reversed.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend() - 1);
    try {
        app.parse(reversed);
    } catch (const CLI::ArgumentMismatch& e) {
        // An option that needs a value had none left: it was the last
        // argument (an option followed by another takes that one as its
        // value, and is caught below). The option is the one CLI11 finds
        // for that argument's name ("--wire" of "--wire="), so that
        // --turns-per-length is never reported as --turns.
        const std::string& last = arguments.back();
        const CLI::Option* missing = app.get_option_no_throw(last.substr(0, last.find('=')));
        for (std::size_t i = 0; i < options.size(); ++i)
            if (missing != nullptr && parsed[i] == missing)
                return run.usageError(std::string(options[i].name) + " needs a value, such as " +
                                      std::string(options[i].example));
        return run.usageError(escapedText(e.what()));
    } catch (const CLI::ParseError& e) {
        return run.usageError(escapedText(e.what()));
    }
    for (std::size_t i = 0; i < options.size(); ++i) {
        // An option right after one that needs a value: the value is missing
        // (and what follows the option taken for it is left over, not unexpected).
        const bool optionAsValue = std::any_of(options.begin(), options.end(),
                                               [&](const OptionSpec& o) { return texts[i] == o.name; });
        if (!options[i].isFlag() && parsed[i]->count() > 0 && optionAsValue)
            return run.usageError(std::string(options[i].name) + " needs a value, such as " +
                                  std::string(options[i].example));
    }
    const std::vector<std::string> extras = app.remaining();
    if (!extras.empty()) {
        const std::string& first = extras.front();
        if (first.size() > 1 && first[0] == '-')
            return run.usageError("unknown option " + inQuotes(first) + "; velm " + std::string(command.name) +
                                  " --help lists the options");
        return run.usageError("unexpected argument " + inQuotes(first) + "; options take the form --name VALUE");
    }
    for (std::size_t i = 0; i < options.size(); ++i) {
        const OptionSpec& option = options[i];
        const bool given = parsed[i]->count() > 0;
        if (option.required && !given)
            return run.usageError(std::string(option.name) + " is required, such as " + std::string(option.example));
        if (!given) continue;
        if (option.isFlag()) {
            run.flags_.push_back(option.name);
            continue;
        }
        run.values_.emplace_back(option.name, texts[i]);
        for (const std::string& each : parsed[i]->results()) run.everyValue_.emplace_back(option.name, each);
    }
    return std::nullopt;
}

// The design: from --design or the defaults, then the design options.
std::optional<int> buildDesign(Invocation& run) {
    run.design = defaultDesign();
    if (const auto path = run.option("--design"))
        if (const auto code = readDesignFile(run, std::string(*path), run.design)) return code;
    run.bounds = ParameterBounds{};
    updateParameterBounds(run.bounds, run.design);
    for (std::size_t o = 0; o < kDesignOptionCount; ++o) {
        if (o == kDesignFile || o == kSaveFile) continue;
        if (const auto v = run.option(designOptionSpecs()[o].name)) {
            run.designValues[o].given = true;
            run.designValues[o].isNumber = false;
            run.designValues[o].text = *v;
        }
    }
    if (const auto error = applyDesignValues(run.designValues, run.tables, run.calibration, run.design, run.bounds,
                                             run.notes))
        return run.badValue("--" + error->key, error->value, error->reason);
    return std::nullopt;
}

std::optional<int> readFormat(Invocation& run) {
    const CommandSpec& command = *run.command;
    if (command.formats.empty()) return std::nullopt;
    std::string_view word = command.formats.front();
    if (const auto given = run.option("--format")) {
        const auto found = std::find(command.formats.begin(), command.formats.end(), *given);
        if (found == command.formats.end()) {
            std::string forms = "the formats are ";
            for (std::size_t i = 0; i < command.formats.size(); ++i)
                forms += std::string(i == 0 ? "" : i + 1 == command.formats.size() ? " or " : ", ") +
                         std::string(command.formats[i]);
            return run.badValue("--format", *given, forms);
        }
        word = *found;
    }
    run.format = word == "json" ? Format::kJson : word == "csv" ? Format::kCsv : Format::kText;
    if (const auto given = run.option("--units")) {
        constexpr std::string_view kUnits[] = {"in", "mm"};  // as metricUnits: 0 inches, 1 millimetres
        const auto found = std::find(std::begin(kUnits), std::end(kUnits), *given);
        if (found == std::end(kUnits)) return run.badValue("--units", *given, "the units are mm or in");
        run.textUnits = static_cast<std::uint8_t>(found - std::begin(kUnits));
    }
    return std::nullopt;
}

}  // namespace

std::optional<int> readDesignFile(Invocation& run, const std::string& file, CoilDesign& design) {
    FileSystem& files = *run.environment.files;
    const auto size = files.fileSize(file);
    std::optional<std::vector<std::uint8_t>> bytes;
    if (size && *size == kDesignBytes) bytes = files.readFile(file, kDesignBytes);
    if (!size || (*size == kDesignBytes && (!bytes || bytes->size() != kDesignBytes))) {
        run.message("velm: --design " + inQuotes(file) + ": cannot be opened");
        return kExitNoInput;
    }
    if (*size != kDesignBytes) {
        std::string why = std::to_string(*size) + " bytes; a design file has exactly 39";
        if (*size == kRequestBytes) why += " (36 bytes is a batch request)";
        run.message("velm: --design " + inQuotes(file) + ": " + why);
        return kExitNoInput;
    }
    design = designFromBytes(bytes->data(), kDesignBytes);
    return std::nullopt;
}

std::vector<std::string_view> Invocation::options(std::string_view name) const {
    std::vector<std::string_view> all;
    for (const auto& [key, value] : everyValue_)
        if (key == name) all.push_back(value);
    return all;
}

// The loop binds by reference because the returned view points into the stored string. It stays
// valid only while values_ is left unchanged.
std::optional<std::string_view> Invocation::option(std::string_view name) const {
    for (const auto& [key, value] : values_)
        if (key == name) return std::string_view(value);
    return std::nullopt;
}

bool Invocation::flag(std::string_view name) const {
    return std::find(flags_.begin(), flags_.end(), name) != flags_.end();
}

// Reports the value and sets dropOutput_, which makes runCommandLine skip both --save and the
// final write. A run function should return this result at once.
int Invocation::badValue(std::string_view optionName, std::string_view value, std::string_view why) {
    message("velm: " + std::string(optionName) + " " + inQuotes(value) + ": " + std::string(why));
    dropOutput_ = true;
    return kExitUsage;
}

// command is still null when the command word itself was not found, hence the test.
int Invocation::usageError(std::string_view text) {
    message("velm: " + std::string(command != nullptr ? command->name : "") + ": " + std::string(text));
    dropOutput_ = true;
    return kExitUsage;
}

bool Invocation::send(std::string_view bytes) {
    if (outputFailed()) return false;
    if (bytes.empty() || environment.output == nullptr) return true;
    if (environment.output->write(bytes)) return true;
    outputFailure_ = environment.output->failure();
    return false;
}

bool Invocation::passOutput(std::size_t bytes) {
    if (out.size() < bytes) return !outputFailed();
    const bool sent = send(out);
    out.clear();
    return sent;
}

void Invocation::message(std::string_view line) {
    if (environment.errors == nullptr) return;
    std::string text(line);
    text += '\n';
    // A message that cannot be written has nowhere else to go; the exit
    // code still tells the caller what happened.
    static_cast<void>(environment.errors->write(text));
}

bool isCommandWord(std::string_view argument) { return findCommand(argument) != nullptr; }

std::optional<std::string_view> nearCommandWord(std::string_view argument) {
    // One edit in three or four letters, two from five on: "abc" is two
    // edits from "calc" but shares too little of it to be a slip.
    if (argument.size() < 3 || argument.find_first_of("/\\") != std::string_view::npos) return std::nullopt;
    const std::size_t kMostEdits = argument.size() < 5 ? 1 : 2;
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    std::optional<std::string_view> nearest;
    std::size_t nearestEdits = kMostEdits + 1;
    for (const CommandSpec& command : commandTable()) {
        const std::string_view word = command.name;
        if (argument.size() > word.size() + kMostEdits || word.size() > argument.size() + kMostEdits) continue;
        // The edit distance with swaps of neighbours (optimal string
        // alignment), row by row: d[i][j] for the first i letters of the
        // argument and the first j of the word.
        const std::size_t n = word.size();
        std::vector<std::size_t> before(n + 1), previous(n + 1), row(n + 1);
        for (std::size_t j = 0; j <= n; ++j) previous[j] = j;
        for (std::size_t i = 1; i <= argument.size(); ++i) {
            row[0] = i;
            for (std::size_t j = 1; j <= n; ++j) {
                const bool same = lower(argument[i - 1]) == lower(word[j - 1]);
                row[j] = std::min({previous[j] + 1, row[j - 1] + 1, previous[j - 1] + (same ? 0 : 1)});
                if (i > 1 && j > 1 && lower(argument[i - 1]) == lower(word[j - 2]) &&
                    lower(argument[i - 2]) == lower(word[j - 1]))
                    row[j] = std::min(row[j], before[j - 2] + 1);
            }
            before.swap(previous);
            previous.swap(row);
        }
        if (previous[n] < nearestEdits) {
            nearestEdits = previous[n];
            nearest = word;
        }
    }
    return nearest;
}

// Batch mode and the command line give the same code for output they could
// not write.
static_assert(kExitIoError == kBatchReplyNotWritten);

namespace {

// Standard output failed: one line naming the command (with its form word)
// and the system's reason, and exit code 74.
int outputError(Invocation& run) {
    std::string words(run.command->name);
    if (!run.form.empty()) words += " " + std::string(run.form);
    run.message("velm: " + words + ": cannot write the output: " + run.outputFailure_.value_or(""));
    return kExitIoError;
}

// The same for the words answered before any command runs (--help,
// --version): their output written whole, as bytes, so that every build
// ends its lines the same way.
int writeWithoutCommand(std::string_view word, std::string_view text) {
    ByteSink& output = standardOutput();
    if (output.write(text)) return 0;
    const std::string line = "velm: " + std::string(word) + ": cannot write the output: " + output.failure() + "\n";
    static_cast<void>(standardError().write(line));  // nowhere else to report it
    return kExitIoError;
}

}  // namespace

int runCommandLine(const std::vector<std::string>& arguments, const CommandEnvironment& environment) {
    Invocation run;
    run.environment = environment;
    run.command = arguments.empty() ? nullptr : findCommand(arguments.front());
    if (run.command == nullptr) return run.usageError("no such command; velm --help lists them");
    if (std::any_of(arguments.begin() + 1, arguments.end(), [](const std::string& a) { return isHelp(a); })) {
        if (!run.send(commandHelp(*run.command))) return outputError(run);
        return 0;
    }
    std::vector<std::string> options = arguments;
    if (const auto& forms = run.command->forms; !forms.empty()) {
        // The form word right after the command word: velm export spice.
        const auto form = options.size() > 1 ? std::find(forms.begin(), forms.end(), options[1]) : forms.end();
        if (form == forms.end()) {
            std::string words;
            for (std::size_t i = 0; i < forms.size(); ++i)
                words += std::string(i == 0 ? "" : i + 1 == forms.size() ? " or " : ", ") + std::string(forms[i]);
            return run.usageError("name what to " + std::string(run.command->name) + ": " + words);
        }
        run.form = *form;
        options.erase(options.begin() + 1);
    }
    if (const auto code = parseOptions(run, options)) return *code;
    return runParsed(run);
}

std::optional<int> prepareInvocation(Invocation& run) {
    buildTables(run.tables);
    for (const std::string& note : readCustomizationFiles(*run.environment.files, run.tables, run.calibration))
        run.message("velm: note: " + note);
    padTableNames(run.tables);
    if (const auto code = buildDesign(run)) return *code;
    return readFormat(run);
}

int runParsed(Invocation& run) {
    const CommandEnvironment& environment = run.environment;
    if (const auto code = prepareInvocation(run)) return *code;

    const int code = run.command->run(run);
    if (run.outputFailed()) return outputError(run);
    if (run.dropOutput_) return code;
    if (const auto path = run.option("--save"); path && run.command->saves && code != kExitNotReached) {
        const DesignBytes bytes = designToBytes(run.design);
        if (!saveFile(*environment.files, std::string(*path), bytes)) {
            run.message("velm: --save " + inQuotes(*path) + ": cannot be written");
            return kExitCannotCreate;
        }
    }
    if (!run.send(run.out)) return outputError(run);
    return code;
}

std::optional<int> runWithoutConsole(const std::vector<std::string>& arguments, FileSystem& files,
                                     std::string_view usage) {
    if (!arguments.empty() && isCommandWord(arguments[0]))
        return runCommandLine(arguments, processEnvironment(files));
    if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h"))
        return writeWithoutCommand(arguments[0], std::string(usage) + commandListHelp());
    if (arguments.size() == 1 && arguments[0] == "--version")
        return writeWithoutCommand(arguments[0], "velm " + std::string(kVersionText) + "\n");
    // A mistyped command would otherwise open the interactive program on the
    // default design. A name that is there opens as it always did.
    if (arguments.size() == 1 && files.fileAccess(arguments[0]) == FileAccess::kMissing)
        if (const auto word = nearCommandWord(arguments[0])) {
            std::string quoted = inQuotes(arguments[0]);
            quoted.front() = quoted.back() = '\'';
            const std::string line = "velm: no file " + quoted + "; did you mean 'velm " + std::string(*word) + "'?\n";
            static_cast<void>(standardError().write(line));  // nowhere else to report it
            return kExitUsage;
        }
    return std::nullopt;
}

CommandEnvironment processEnvironment(FileSystem& files) {
    CommandEnvironment e;
    e.files = &files;
    e.input = &standardInput();
    e.output = &standardOutput();
    e.errors = &standardError();
    // Stores the function without calling it, and leaves seed null, so the processor is asked only
    // if a command needs a seed.
    e.seedSource = processorSeedSource;
    e.threads = usableProcessorCount();
    return e;
}

}  // namespace velm::cli
