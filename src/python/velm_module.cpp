// velm._velm: the C++ half of the Python module velm (velm/__init__.py is
// the other, with the functions' signatures and their help). Everything a
// function computes is the command line's own code: an invocation is built
// as the command line builds one (cli/command_line.h: prepareInvocation and
// runParsed), with the design's values taken by serve's rule, text in the
// units people type or a number in SI units (cli/design_options.h), and the
// customisation files the caller gave in a file system in memory, so that
// nothing is read from the working directory.
//
// Map: the module's context (the evaluation pool); the design and the
// customisation files from dicts; the prepared invocation and the command
// line's message as a ValueError; calc into a dict through the field table;
// evaluate on arrays; any command run into its output text.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/message_text.h"
#include "model/evaluation_pool.h"
#include "platform/byte_streams.h"
#include "platform/memory_files.h"
#include "platform/process.h"
#include "platform/random_seed.h"

namespace py = pybind11;

namespace velm::python {

namespace {

using namespace cli;

// The module's one context, made when it is imported and kept as its
// attribute _context: the evaluation pool that evaluate shares its designs
// with (one thread for each usable processor, made by the first call that
// asks for it), held by one call at a time.
class Context {
public:
    // The pool, for the caller that holds the lock.
    EvaluationPool& pool(const std::lock_guard<std::mutex>&) {
        if (!pool_) pool_ = std::make_unique<EvaluationPool>(usableProcessorCount());
        return *pool_;
    }
    std::mutex& poolInUse() { return poolInUse_; }

    // The memory of evaluate's results: one float32 array of rows by
    // count. The last call's is kept and, once nothing but the context holds
    // it (every array of those results dropped), is the next call's of its
    // shape: that call writes into pages the process has, where a new
    // array's pages are found and zeroed by the kernel as they are first
    // written (a tenth of the time of a million designs). With the GIL held.
    py::array_t<float> results(py::ssize_t rows, py::ssize_t count) {
        py::object spare = std::move(spare_);
        if (spare && Py_REFCNT(spare.ptr()) == 1) {
            auto a = py::reinterpret_steal<py::array_t<float>>(spare.release());
            if (a.ndim() == 2 && a.shape(0) == rows && a.shape(1) == count) return a;
        }
        return py::array_t<float>({rows, count});
    }
    void keepResults(py::array_t<float> results) { spare_ = std::move(results); }

private:
    std::unique_ptr<EvaluationPool> pool_;
    std::mutex poolInUse_;
    py::object spare_;
};

// What one call was given: the design's values (their texts kept here,
// since OptionValue holds a view) and the customisation files.
struct CallInput {
    std::vector<std::unique_ptr<std::string>> texts;
    DesignValues values{};
    MemoryFileSystem files;
};

std::string_view keep(CallInput& in, std::string text) {
    in.texts.push_back(std::make_unique<std::string>(std::move(text)));
    return *in.texts.back();
}

// A value of a design key: a text, or a number (a bool is neither).
OptionValue optionValue(CallInput& in, const std::string& key, const py::handle& value) {
    OptionValue o;
    o.given = true;
    if (py::isinstance<py::str>(value)) {
        o.text = keep(in, value.cast<std::string>());
    } else if (!py::isinstance<py::bool_>(value) && (py::isinstance<py::int_>(value) || py::isinstance<py::float_>(value) ||
                                                     py::hasattr(value, "__float__"))) {
        o.isNumber = true;
        o.number = value.cast<double>();
    } else {
        throw py::type_error(key + ": a text in the units people type, or a number in SI units");
    }
    return o;
}

// The design option a keyword names, or a TypeError naming the keyword.
int designOption(const std::string& key) {
    const int option = designOptionOf(key);
    if (option < 0 || option == kDesignFile || option == kSaveFile)
        throw py::type_error("unexpected keyword argument '" + key + "'");
    return option;
}

void takeDesign(CallInput& in, const py::dict& design) {
    for (const auto& [k, v] : design) {
        const std::string key = py::str(k);
        in.values[static_cast<std::size_t>(designOption(key))] = optionValue(in, key, v);
    }
}

// The customisation files as readCustomizationFiles finds them: by name, in
// the working directory of the file system in memory.
void takeFiles(CallInput& in, const py::dict& files) {
    for (const auto& [name, bytes] : files) {
        const std::string content = bytes.cast<py::bytes>();
        in.files.files[py::str(name)] = std::vector<std::uint8_t>(content.begin(), content.end());
    }
}

// The command line's message for bad input, without its line end, as a
// ValueError.
[[noreturn]] void raiseMessage(const std::string& errors) {
    std::string last;
    std::size_t begin = 0;
    while (begin < errors.size()) {
        const std::size_t end = errors.find('\n', begin);
        const std::string line = errors.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
        if (!line.starts_with("velm: note: ")) last = line;
        if (end == std::string::npos) break;
        begin = end + 1;
    }
    throw py::value_error(last);
}

// The notes of the customisation files, each "velm: note: ..." line's text.
py::list notesOf(const std::string& errors) {
    py::list notes;
    std::size_t begin = 0;
    constexpr std::string_view kNote = "velm: note: ";
    while (begin < errors.size()) {
        std::size_t end = errors.find('\n', begin);
        if (end == std::string::npos) end = errors.size();
        const std::string_view line(errors.data() + begin, end - begin);
        if (line.starts_with(kNote)) notes.append(py::str(std::string(line.substr(kNote.size()))));
        begin = end + 1;
    }
    return notes;
}

// An invocation of the named command with the call's files and design,
// prepared as the command line prepares one; a ValueError with the
// message when the input is bad.
struct Prepared {
    Invocation run;
    MemorySink output, errors;
};

std::unique_ptr<Prepared> prepare(CallInput& in, std::string_view command, const char* format) {
    auto p = std::make_unique<Prepared>();
    Invocation& run = p->run;
    run.command = findCommand(command);
    run.environment.files = &in.files;
    run.environment.output = &p->output;
    run.environment.errors = &p->errors;
    run.designValues = in.values;
    if (format != nullptr) run.values_.emplace_back("--format", format);
    if (const auto code = prepareInvocation(run)) raiseMessage(p->errors.text);
    return p;
}

// A number as the JSON writer writes it and a reader reads it back: the
// shortest decimal of the float, read as a double (so that a dict compares
// equal, bit for bit, with the JSON of velm calc); None where JSON has null.
py::object jsonNumber(float v) {
    if (!std::isfinite(v)) return py::none();
    std::string text;
    cli::appendNumber(text, v);
    double d = 0;
    std::from_chars(text.data(), text.data() + text.size(), d);
    return py::float_(d);
}

py::object pythonValue(const FieldValue& v) {
    switch (v.kind) {
        case FieldValue::kNull: return py::none();
        case FieldValue::kNumber: return jsonNumber(v.number);
        case FieldValue::kInteger: return py::int_(v.integer);
        case FieldValue::kText: {
            // Invalid UTF-8 in a material name: U+FFFD, as the JSON writer writes it.
            PyObject* s = PyUnicode_DecodeUTF8(v.text.data(), static_cast<Py_ssize_t>(v.text.size()), "replace");
            if (s == nullptr) throw py::error_already_set();
            return py::reinterpret_steal<py::object>(s);
        }
    }
    return py::none();
}

// velm calc's report as a dict: the results' keys, "design" and "notes".
py::tuple calc(const py::dict& design, const py::dict& files) {
    CallInput in;
    takeDesign(in, design);
    takeFiles(in, files);
    const auto p = prepare(in, "calc", nullptr);
    const Report report = calcReport(p->run);
    const Tables& t = p->run.tables;
    py::dict out;
    std::vector<FieldValue> values(resultKeys().size());
    resultValues(report, t, values);
    for (std::size_t i = 0; i < values.size(); ++i) out[py::str(std::string(resultKeys()[i]))] = pythonValue(values[i]);
    py::dict d;
    std::vector<FieldValue> designFields(designKeys().size());
    designValues(report, t, designFields);
    for (std::size_t i = 0; i < designFields.size(); ++i)
        d[py::str(std::string(designKeys()[i]))] = pythonValue(designFields[i]);
    out["design"] = d;
    py::list notes;
    for (const std::string& note : report.notes) notes.append(py::str(note));
    out["notes"] = notes;
    return py::make_tuple(out, notesOf(p->errors.text));
}

// ---- evaluate ----------------------------------------------------------

// One design field of evaluate: the same value for every design, or one per
// design (numbers in an array, or texts).
struct Column {
    int option = -1;
    OptionValue same;
    const double* numbers = nullptr;
    std::vector<std::string> texts;
};

// The work of one evaluate call, shared among the pool's threads in
// chunks of designs, each chunk in blocks: the block's designs built from
// the columns, evaluated together (evaluateCoils, on the thread that holds
// the chunk), and their results written by the field table straight into
// the output arrays (resultColumns). A block's records stay in the thread's
// cache, and no record of all the designs at once is ever made.
struct Batch {
    const Invocation* run = nullptr;
    const std::vector<Column>* columns = nullptr;
    std::size_t count = 0;
    std::size_t chunks = 1;
    // When every column of one value per design holds numbers that apply
    // alone (cli/design_options.h: appliesAlone), the first design as
    // applyDesignValues made it and the bounds it left: each design is a
    // copy of it with its own numbers applied.
    bool alone = false;
    CoilDesign first{};
    ParameterBounds firstBounds{};
    // One output per result key: its array's data, or none (a text).
    std::vector<ResultColumn> outputs;
    // The first design (lowest index) whose values cannot be used, and why.
    std::mutex failureLock;
    std::size_t failedDesign = std::numeric_limits<std::size_t>::max();
    std::string failure;

    std::pair<std::size_t, std::size_t> chunk(std::size_t c) const {
        return {count * c / chunks, count * (c + 1) / chunks};
    }
};

constexpr std::size_t kBlock = 256;

// The values of design i.
void valuesOf(const Batch& b, std::size_t i, DesignValues& values) {
    for (const Column& column : *b.columns) {
        OptionValue& v = values[static_cast<std::size_t>(column.option)];
        if (column.numbers != nullptr) {
            v.given = true;
            v.isNumber = true;
            v.number = column.numbers[i];
        } else if (!column.texts.empty()) {
            v.given = true;
            v.isNumber = false;
            v.text = column.texts[i];
        } else {
            v = column.same;
        }
    }
}

// Design i by applyDesignValues; false (the failure recorded) when its
// values cannot be used.
bool buildDesign(Batch& b, std::size_t i, CoilDesign& design, DesignValues& values, std::vector<std::string>& notes) {
    valuesOf(b, i, values);
    design = b.run->design;
    ParameterBounds bounds = b.run->bounds;
    notes.clear();
    if (const auto e = applyDesignValues(values, b.run->tables, b.run->calibration, design, bounds, notes)) {
        const std::lock_guard lock(b.failureLock);
        if (i < b.failedDesign) {
            b.failedDesign = i;
            b.failure = "velm: --" + e->key + " " + inQuotes(e->value) + ": " + e->reason;
        }
        return false;
    }
    return true;
}

// The designs first to last into designs; false at one whose values cannot
// be used.
bool buildDesigns(Batch& b, std::size_t first, std::size_t last, CoilDesign* designs, DesignValues& values,
                  std::vector<std::string>& notes) {
    for (std::size_t i = first; i < last; ++i) {
        CoilDesign& design = designs[i - first];
        bool built = b.alone;
        if (built) {
            design = b.first;
            for (const Column& column : *b.columns)
                if (column.numbers != nullptr && !applyNumber(column.option, column.numbers[i], b.firstBounds, design))
                    built = false;
        }
        // A number applyNumber refuses: applyDesignValues gives the message.
        if (!built && !buildDesign(b, i, design, values, notes)) return false;
    }
    return true;
}

void evaluateChunk(void* context, std::size_t c) {
    Batch& b = *static_cast<Batch*>(context);
    const auto [first, last] = b.chunk(c);
    std::vector<CoilDesign> designs(kBlock);
    std::vector<CoilResults> results(kBlock);
    std::vector<ResultColumn> outputs(b.outputs.size());
    DesignValues given{};
    std::vector<std::string> notes;
    const ModelContext model = b.run->context();  // no pool: this thread evaluates its own blocks
    for (std::size_t begin = first; begin < last; begin += kBlock) {
        const std::size_t end = std::min(last, begin + kBlock), n = end - begin;
        if (!buildDesigns(b, begin, end, designs.data(), given, notes)) return;
        evaluateCoils(std::span(designs.data(), n), model, std::span(results.data(), n));
        for (std::size_t f = 0; f < outputs.size(); ++f) {
            outputs[f].numbers = b.outputs[f].numbers != nullptr ? b.outputs[f].numbers + begin : nullptr;
            outputs[f].integers = b.outputs[f].integers != nullptr ? b.outputs[f].integers + begin : nullptr;
        }
        resultColumns(std::span(designs.data(), n), std::span(results.data(), n), b.run->tables, outputs);
    }
}

// Whether the designs can be made as copies of the first with their own
// numbers (Batch::alone), and if so that first design.
void prepareAlone(Batch& b) {
    for (const Column& column : *b.columns)
        if (!column.texts.empty() || (column.numbers != nullptr && !appliesAlone(column.option))) return;
    if (b.count == 0) return;
    DesignValues values{};
    valuesOf(b, 0, values);
    b.first = b.run->design;
    b.firstBounds = b.run->bounds;
    std::vector<std::string> notes;
    b.alone = !applyDesignValues(values, b.run->tables, b.run->calibration, b.first, b.firstBounds, notes);
}

// designs: key -> a str or number, a 1-d float64 array of count values, or
// a list of count str. threads: 0 for the context's pool, 1 for the calling
// thread alone, more for a pool of that many made for the call. The
// results are the rows of one float32 array (Context::results), so that one
// allocation holds them all (NumPy asks the kernel for huge pages for one
// that large), each key's array a row.
py::tuple evaluate(Context& context, const py::dict& design, std::size_t count, const py::dict& files, int threads) {
    CallInput in;
    takeFiles(in, files);
    const auto p = prepare(in, "calc", nullptr);
    std::vector<Column> columns;
    std::vector<py::array_t<double>> arrays;  // held while the GIL is released
    for (const auto& [k, v] : design) {
        const std::string key = py::str(k);
        Column column;
        column.option = designOption(key);
        if (py::isinstance<py::array>(v)) {
            auto a = py::array_t<double, py::array::c_style | py::array::forcecast>::ensure(v);
            if (!a || a.ndim() != 1 || static_cast<std::size_t>(a.shape(0)) != count)
                throw py::value_error(key + ": an array of " + std::to_string(count) + " numbers");
            column.numbers = a.data();
            arrays.push_back(std::move(a));
        } else if (py::isinstance<py::list>(v)) {
            for (const auto& item : v.cast<py::list>()) {
                if (!py::isinstance<py::str>(item)) throw py::type_error(key + ": texts, or an array of numbers");
                column.texts.push_back(item.cast<std::string>());
            }
            if (column.texts.size() != count)
                throw py::value_error(key + ": " + std::to_string(count) + " values");
        } else {
            column.same = optionValue(in, key, v);
        }
        columns.push_back(std::move(column));
    }

    Batch b;
    b.run = &p->run;
    b.columns = &columns;
    b.count = count;
    b.chunks = std::clamp<std::size_t>((count + kBlock - 1) / kBlock, 1, EvaluationPool::kMaxItems);
    py::dict out;
    const auto keys = resultKeys();
    b.outputs.resize(keys.size());
    std::vector<std::size_t> numberFields;
    for (std::size_t f = 0; f < keys.size(); ++f)
        if (keys[f] != "error_code" && keys[f] != "error") numberFields.push_back(f);
    // The numbers' rows, then the error codes' row viewed as int32.
    const auto rows = static_cast<py::ssize_t>(numberFields.size());
    py::array_t<float> numbers = context.results(rows + 1, static_cast<py::ssize_t>(count));
    for (py::ssize_t r = 0; r < rows; ++r) {
        const std::size_t f = numberFields[static_cast<std::size_t>(r)];
        b.outputs[f].numbers = numbers.mutable_data(r);
        out[py::str(std::string(keys[f]))] = numbers.attr("__getitem__")(r);
    }
    for (std::size_t f = 0; f < keys.size(); ++f)
        if (keys[f] == "error_code") b.outputs[f].integers = reinterpret_cast<std::int32_t*>(numbers.mutable_data(rows));
    out["error_code"] = numbers.attr("__getitem__")(rows).attr("view")("int32");

    {
        py::gil_scoped_release released;
        prepareAlone(b);
        if (threads == 1) {
            for (std::size_t c = 0; c < b.chunks; ++c) evaluateChunk(&b, c);
        } else if (threads == 0) {
            const std::lock_guard<std::mutex> held(context.poolInUse());
            context.pool(held).run(b.chunks, evaluateChunk, &b);
        } else {
            EvaluationPool own(threads);
            own.run(b.chunks, evaluateChunk, &b);
        }
    }
    if (!b.failure.empty()) throw py::value_error(b.failure);
    context.keepResults(std::move(numbers));
    return py::make_tuple(out, notesOf(p->errors.text));
}

// ---- any command -------------------------------------------------------

// Runs a command as the command line would with these options after its
// command word (and form word): its own options as (name, text) pairs and
// flags, the design's values by serve's rule. Returns the exit code, the
// output and the notes of the customisation files; a ValueError with the
// message when the input is bad.
py::tuple runCommand(const std::string& command, const std::string& form,
                     const std::vector<std::pair<std::string, std::string>>& options,
                     const std::vector<std::string>& flags, const py::dict& design, const py::dict& files) {
    CallInput in;
    takeDesign(in, design);
    takeFiles(in, files);
    Invocation run;
    MemorySink output, errors;
    run.command = findCommand(command);
    if (run.command == nullptr) throw py::value_error("no such command " + command);
    run.form = form;
    run.environment.files = &in.files;
    run.environment.output = &output;
    run.environment.errors = &errors;
    run.environment.seedSource = processorSeedSource;
    run.environment.threads = usableProcessorCount();
    run.designValues = in.values;
    for (const auto& [name, text] : options) {
        const auto known = std::find_if(run.command->options.begin(), run.command->options.end(),
                                        [&](const OptionSpec& o) { return o.name == name; });
        if (known == run.command->options.end() && name != "--format")
            throw py::type_error("unexpected option " + name);
        run.values_.emplace_back(known == run.command->options.end() ? std::string_view("--format") : known->name,
                                 text);
    }
    for (const std::string& name : flags) {
        const auto known = std::find_if(run.command->options.begin(), run.command->options.end(),
                                        [&](const OptionSpec& o) { return o.name == name; });
        if (known == run.command->options.end()) throw py::type_error("unexpected option " + name);
        run.flags_.push_back(known->name);
    }
    int code = 0;
    {
        py::gil_scoped_release released;
        code = runParsed(run);
    }
    // Bad input, and a command that ends without output for a design the
    // model cannot build (export spice and touchstone, optimize): its
    // message. A command whose output says what failed (a solve out of
    // reach, a sweep's points with their error codes) returns it.
    if (code >= kExitUsage || (run.dropOutput_ && code != 0) || (code != 0 && output.text.empty()))
        raiseMessage(errors.text);
    return py::make_tuple(code, py::bytes(output.text), notesOf(errors.text));
}

// The options of a command: (name, whether it is a flag, the form it belongs to alone).
std::vector<std::tuple<std::string, bool, std::string>> commandOptions(const std::string& command) {
    const CommandSpec* entry = findCommand(command);
    if (entry == nullptr) throw py::value_error("no such command " + command);
    std::vector<std::tuple<std::string, bool, std::string>> out;
    for (const OptionSpec& o : entry->options)
        out.emplace_back(std::string(o.name), o.isFlag(), std::string(formOf(*entry, o)));
    return out;
}

std::vector<std::string> keysOf(std::span<const std::string_view> keys) { return {keys.begin(), keys.end()}; }

}  // namespace

}  // namespace velm::python

PYBIND11_MODULE(_velm, m) {
    using namespace velm::python;
    m.doc() = "The C++ half of velm: see help(velm).";
    py::class_<Context>(m, "Context", "The module's evaluation pool; one, made on import.");
    m.attr("_context") = py::cast(new Context(), py::return_value_policy::take_ownership);
    m.def("calc", &calc, py::arg("design"), py::arg("files"),
          "calc(design, files) -> (report dict, customisation notes)");
    m.def("evaluate", &evaluate, py::arg("context"), py::arg("design"), py::arg("count"), py::arg("files"),
          py::arg("threads"), "evaluate(context, design, count, files, threads) -> (dict of arrays, notes)");
    m.def("run_command", &runCommand, py::arg("command"), py::arg("form"), py::arg("options"), py::arg("flags"),
          py::arg("design"), py::arg("files"), "run_command(...) -> (exit code, output bytes, notes)");
    m.def("command_options", &commandOptions, py::arg("command"),
          "command_options(command) -> [(option, is_flag, form)]");
    m.def("result_keys", [] { return keysOf(velm::cli::resultKeys()); }, "The results' keys, in order.");
    m.def("design_keys", [] { return keysOf(velm::cli::designKeys()); }, "The design's keys, in order.");
}
