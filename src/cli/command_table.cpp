// The commands of `velm COMMAND`, each with its options, help and examples.
// To add a command: write its run function and add its entry here; the
// parser, the help, the man page and the completion follow.
#include <algorithm>

#include "cli/commands.h"
#include "cli/drive_options.h"
#include "design/e_series.h"

namespace velm::cli {

namespace {

constexpr std::string_view kVaryWords[] = {"frequency", "turns", "wire", "diameter", "length", "lead-length",
                                           "form-wall"};
constexpr std::string_view kMeritWords[] = {"q", "r"};
constexpr std::string_view kParameterWords[] = {"s", "z", "y"};
constexpr std::string_view kPairWords[] = {"ri", "ma", "db"};
constexpr std::string_view kVersionWords[] = {"1", "2"};
constexpr std::string_view kFactorWords[] = {"proximityCal", "skinResistanceCal", "litzDcCal", "resonanceCal",
                                             "polygonCal"};
// Every list --vary takes, each in the order the parameters are listed
// (the order the output names them in): the six pairs, the four triples
// and all four.
constexpr std::string_view kOptimizeWords[] = {"turns,wire",          "turns,length",
                                               "turns,diameter",      "wire,diameter",
                                               "wire,length",         "diameter,length",
                                               "turns,wire,diameter", "turns,wire,length",
                                               "turns,diameter,length", "wire,diameter,length",
                                               "turns,wire,diameter,length"};

// A command's options with --power and --current after them.
std::vector<OptionSpec> withDrive(std::vector<OptionSpec> options) {
    for (OptionSpec& o : driveOptions()) options.push_back(o);
    return options;
}

std::vector<CommandSpec> makeTable() {
    std::vector<CommandSpec> table;

    table.push_back(CommandSpec{
        "calc",
        "calc [--input FILE|-] [DESIGN OPTIONS] [--format text|json|csv]",
        "evaluate one design, or every design of a file (--input)",
        "Evaluates one design: the default design, or the one --design names, with each design option "
        "overriding one field. The exit code is the model's error code, 0 to 5, as in batch mode; with an "
        "error the output still says which. A note follows the results for a design where the model is "
        "known to depart from exact results or measurement, naming the quantity and the section of "
        "docs/validation.md that shows it. With --power or --current the results add the coil at that RF level: "
        "the current and the voltage at the lead ends and in the winding, the voltage between adjacent turns, "
        "the current density in the wire and the power lost in the wire, the leads and the form, with a note "
        "where the turns hold less than that voltage in air. "
        "With --input it answers every design of a file in order, "
        "as it reads them: CSV whose header names design options without their dashes "
        "(turns,wire,diameter,length,frequency; values as on the command line, an empty field keeping the "
        "command line's) or JSON lines as serve reads them; the first line that is not blank says which "
        "(JSON lines when it begins with {). Each answer carries its row number (the Nth design is row N); "
        "a row that cannot be taken is answered by an error row and the rest go on. The exit code is then "
        "65 if any row was refused, else the model's error code of the first design that had one, else 0; "
        "a header that names an unknown column, or an input with no line that is not blank, exits 65 before any row.",
        withDrive({
            {"--input", "FILE", "answer every design of FILE, CSV or JSON lines (- for standard input)",
             "--input coils.csv", ValueKind::kFile},
        }),
        {"text", "json", "csv"},
        true,
        true,
        {"velm calc --turns 12 --wire 14 --diameter 1.5in --length 2in",
         "velm calc --design coil.vm --frequency 7.1MHz --format json",
         "velm calc --input coils.csv --frequency 7MHz --format csv"},
        runCalc,
    });

    table.push_back(CommandSpec{
        "sweep",
        "sweep --vary P --from A --to B [--points N] [--log] [--hold-inductance [--adjust PARAMETER]] "
        "[DESIGN OPTIONS]",
        "evaluate the design over a range of one parameter",
        "Evaluates the design at N values of one parameter, evenly spaced from A to B (or in equal ratios "
        "with --log), one row per point. A and B are written as the parameter's option takes them. "
        "Without --from and --to a frequency sweep covers the plot window's range. With "
        "--hold-inductance every point is brought back to the starting design's inductance by adjusting "
        "another parameter, the way the optimizer's inductance correction does; a point where that "
        "cannot be done is reported with its error (code 6). With --power or --current every point is the coil at "
        "that RF level (at its own frequency), as calc gives it.",
        withDrive({
            {"--vary", "P", "the parameter to vary: frequency, turns, wire (its diameter), diameter, length, "
                            "lead-length or form-wall",
             "--vary length", ValueKind::kWords, kVaryWords, true},
            {"--from", "A", "the first value", "--from 2in"},
            {"--to", "B", "the last value", "--to 6in"},
            {"--points", "N", "the number of points, 1 to 1000000 (201 unless given)", "--points 11"},
            {"--span", "S", "a frequency sweep without --from and --to: the plot window's half-width, 1 to 19 "
                            "steps of 5 % of the frequency (the design's, 10 unless the design file says otherwise)",
             "--span 4"},
            {"--log", "", "space the points in equal ratios instead of equal steps", "--log", ValueKind::kFlag},
            {"--hold-inductance", "", "keep the starting design's inductance at every point", "--hold-inductance",
             ValueKind::kFlag},
            {"--adjust", "PARAMETER", "what --hold-inductance adjusts: turns (unless given), length or diameter",
             "--adjust diameter", ValueKind::kWords, kAdjustWords},
        }),
        {"csv", "json", "text"},
        true,
        true,
        {"velm sweep --vary frequency --from 1MHz --to 30MHz --points 59",
         "velm sweep --vary length --from 2in --to 8in --points 7 --hold-inductance --format text"},
        runSweep,
    });

    table.push_back(CommandSpec{
        "solve",
        "solve --inductance L [--adjust PARAMETER] [DESIGN OPTIONS]",
        "find the turns, length or diameter that give an inductance",
        "Finds the value of one parameter (turns unless --adjust says otherwise) at which the effective "
        "inductance equals L within 0.05 %, within that parameter's bounds, and prints the design and its "
        "results as calc does. If no value within the bounds reaches L, it says which bound was reached "
        "and the inductance there, and the exit code is 6.",
        {
            {"--inductance", "L", "the inductance to reach: H, mH, uH (or \xC2\xB5H), nH or pH",
             "--inductance 10uH", ValueKind::kText, {}, true},
            {"--adjust", "PARAMETER", "the parameter to adjust: turns (unless given), length or diameter",
             "--adjust length", ValueKind::kWords, kAdjustWords},
        },
        {"text", "json", "csv"},
        true,
        true,
        {"velm solve --inductance 10uH", "velm solve --inductance 2.2uH --adjust length --turns 8 --save coil.vm"},
        runSolve,
    });

    table.push_back(CommandSpec{
        "optimize",
        "optimize --vary LIST [--merit q|r] [--seed N] [LIMITS] [--standard-wire] [--turns-step S] "
        "[DESIGN OPTIONS]",
        "run the optimizer on two to four dimensions, within limits and on standard parts",
        "Runs the program's optimizer exactly as the interactive Optimize Q does (Optimize R with --merit "
        "r): it varies two to four of turns, wire, diameter and length to raise Q at the same inductance "
        "at the lead ends (or lower the RLC model's resistance at the same RLC model inductance), and "
        "prints the starting and the resulting design side by side, and whether the run was kept or rejected. With --seed the random generator starts from "
        "a state derived from N, so the same command gives the same result. The limits (--min-diameter, "
        "--max-diameter, --max-length, --max-turns, --min-wire, --max-wire, --max-wire-length) bound the "
        "search: every candidate is put within the ranges, and one with a longer wire counts as one that "
        "misses the inductance; a start outside them is first brought within them at the same inductance. "
        "--standard-wire and --turns-step then put the result on whole gauges (the rows of the Litz table "
        "for Litz wire) and multiples of S turns: the neighbours below and above of each, in every "
        "combination, each brought back to the inductance by a varied dimension left continuous, the best "
        "one that holds it within 0.05 % kept and shown as built, with the merit lost to rounding. A limit "
        "that no design meets is an error, exit code 6.",
        {
            {"--vary", "LIST", "two to four of turns, wire, diameter and length, separated by commas",
             "--vary turns,diameter,length", ValueKind::kWords, kOptimizeWords, true},
            {"--merit", "q|r", "raise Q (unless given), or lower the RLC model's resistance", "--merit r",
             ValueKind::kWords, kMeritWords},
            {"--seed", "N", "start the random generator from a state derived from N (0 to 2^64 - 1)", "--seed 1"},
            {"--min-diameter", "D", "the smallest coil diameter, as --diameter takes it", "--min-diameter 40mm"},
            {"--max-diameter", "D", "the largest coil diameter", "--max-diameter 110mm"},
            {"--max-length", "L", "the longest winding, as --length takes it", "--max-length 200mm"},
            {"--max-turns", "N", "the most turns", "--max-turns 40"},
            {"--min-wire", "W", "the thinnest wire: a gauge or a diameter, as --wire takes a solid size (for "
                                "Litz wire the strand's)",
             "--min-wire 18"},
            {"--max-wire", "W", "the thickest wire, the same way", "--max-wire 2mm"},
            {"--max-wire-length", "L", "the longest wire, the winding and both leads", "--max-wire-length 15m"},
            {"--standard-wire", "", "put the wire on a whole AWG gauge (Litz wire on a row of the Litz table)",
             "--standard-wire", ValueKind::kFlag},
            {"--turns-step", "S", "put the turns on a multiple of S", "--turns-step 0.25"},
        },
        {"text", "json", "csv"},
        true,
        true,
        {"velm optimize --vary turns,diameter,length --seed 1",
         "velm optimize --design coil.vm --vary wire,length --save better.vm",
         "velm optimize --vary turns,wire,diameter,length --max-diameter 110mm --max-length 200mm --standard-wire "
         "--turns-step 1"},
        runOptimize,
    });

    table.push_back(CommandSpec{
        "serve",
        "serve [DESIGN OPTIONS]",
        "answer JSON requests, one per line, on standard input",
        "Reads JSON objects, one per line, on standard input and writes one JSON line per input line on "
        "standard output, in order. A request's keys are the design options without their dashes "
        "({\"frequency\": \"14MHz\", \"turns\": 19}); numbers are in SI units (hertz, metres), texts as on "
        "the command line. \"command\" is \"calc\" (unless given) or \"solve\" with \"inductance\" and "
        "\"adjust\". Each request starts from the design the command line's design options give. A UTF-8 "
        "byte-order mark at the start of a line is skipped. A line that is not valid JSON, names an unknown "
        "key or a bad value, or is longer than 1 MiB (1048576 bytes, its line end aside), is answered by "
        "{\"line\": N, \"error\": \"...\"}. Output is flushed whenever the server waits for input; the end "
        "of the input ends it with exit code 0, an answer that cannot be written at once with exit code 74.",
        {},
        {},
        true,
        false,
        {"printf '%s\\n' '{\"turns\": 12}' '{\"command\": \"solve\", \"inductance\": \"5uH\"}' | velm serve"},
        runServe,
    });

    table.push_back(CommandSpec{
        "plot",
        "plot [DESIGN OPTIONS] [--kind KIND] [--span N] [--grid 0|2|5] [--size WxH] --png FILE|- | --terminal",
        "draw the plot window's picture into a PNG file or the terminal",
        "Draws the picture the plot window shows for the design: the same sweep, axes, grid, labels and "
        "colours, at one of the window's four sizes, with the plot settings of a fresh start (800 x 600, no "
        "minor grid, the design's own span) unless an option says otherwise; no settings file is read, so "
        "the same command gives the same picture anywhere, and no display is needed. --png writes it as a "
        "PNG file (- for standard output); --terminal prints it once as a sixel image for a terminal that "
        "shows them (xterm -ti vt340, for example).",
        {
            {"--kind", "KIND",
             "the quantity: q (unless given), inductance, resistance, or the RLC model's model-capacitance, "
             "model-inductance or model-resistance",
             "--kind inductance", ValueKind::kWords, plotKindWords()},
            {"--span", "N", "the half-width of the frequency range in steps of 5 % of the frequency, 1 to 19 (the "
                            "design's own unless given)",
             "--span 4"},
            {"--grid", "G", "minor grid lines per major division: 0 (unless given), 2 or 5", "--grid 5",
             ValueKind::kWords, plotGridWords()},
            {"--size", "WxH", "the window size: 512x384, 640x480, 800x600 (unless given) or 1024x768",
             "--size 1024x768", ValueKind::kWords, plotSizeWords()},
            {"--png", "FILE", "write the picture as a PNG file, or to standard output with -", "--png q.png",
             ValueKind::kFile},
            {"--terminal", "", "print the picture as a sixel image on standard output", "--terminal",
             ValueKind::kFlag},
        },
        {},
        true,
        false,
        {"velm plot --png q.png", "velm plot --kind inductance --grid 5 --size 1024x768 --turns 12 --png - > l.png",
         "velm plot --terminal"},
        runPlot,
    });

    table.push_back(CommandSpec{
        "export",
        "export spice [--name NAME] [--from A --to B] | touchstone --from A --to B [--points N] [--log] [--parameter s|z|y] "
        "[--format ri|ma|db] [--z0 OHMS] [--version 1|2] [DESIGN OPTIONS] [--output FILE]",
        "write the coil as a SPICE subcircuit or a Touchstone file",
        "export spice writes a SPICE subcircuit of the RLC model at the design frequency (the series R-L "
        "branch in parallel with C, between the lead ends, nodes 1 and 2), with a comment block naming the "
        "design, the frequency and the values; ngspice and LTspice read it. With --from A --to B it writes "
        "a broadband subcircuit instead: the impedance at the lead ends over the band fitted by vector "
        "fitting and built of positive R, L and C, its order raised until the impedance and its resistance "
        "hold within 1 % at every point checked; the comments state the band, the order and the largest "
        "error, and a band no order up to 24 fits is an error (exit 6) naming the best error reached. "
        "export touchstone writes a "
        "one-port Touchstone file (version 1.1, S-parameters in RI format against 50 ohm, frequencies in Hz, "
        "unless --version, --parameter, --format and --z0 say otherwise) of the impedance at the lead ends at N frequencies from A to B, evenly spaced or in equal ratios with "
        "--log, each from a full evaluation of the coil, so that the self-resonance and the losses show as "
        "the model computes them. Both write to standard output, or to --output FILE through a temporary "
        "file and a rename.",
        {
            {"--name", "NAME", "spice: the subcircuit's name, a letter then letters, digits or underscores, "
                               "not gnd (velm_coil unless given)",
             "--name l1_14mhz"},
            {"--from", "A", "touchstone, and spice for a broadband model: the first frequency: Hz, kHz, MHz or "
                            "GHz; a bare number is MHz",
             "--from 1MHz"},
            {"--to", "B", "touchstone, and spice for a broadband model: the last frequency, above the first",
             "--to 60MHz"},
            {"--points", "N", "touchstone: the number of frequencies, 1 to 1000000 (201 unless given)",
             "--points 401"},
            {"--log", "", "touchstone: space the frequencies in equal ratios instead of equal steps", "--log",
             ValueKind::kFlag},
            {"--parameter", "P", "touchstone: the parameter written: s (S11, unless given), z (Z11) or y (Y11)",
             "--parameter z", ValueKind::kWords, kParameterWords},
            {"--format", "F", "touchstone: each value as ri (real and imaginary, unless given), ma (magnitude and "
                              "angle in degrees) or db (dB and angle)",
             "--format db", ValueKind::kWords, kPairWords},
            {"--z0", "OHMS", "touchstone: the reference impedance, 50 ohm unless given", "--z0 75"},
            {"--version", "V", "touchstone: the file's version, 1 (1.1, unless given; Z and Y normalised to the "
                               "reference impedance) or 2 (2.0, with its keywords; Z in ohm, Y in siemens)",
             "--version 2", ValueKind::kWords, kVersionWords},
            {"--output", "FILE", "write to this file instead of standard output", "--output coil.s1p",
             ValueKind::kFile},
        },
        {},
        true,
        false,
        {"velm export spice --name l1 --output l1.cir",
         "velm export spice --from 1MHz --to 30MHz --output l1_wide.cir",
         "velm export touchstone --from 1MHz --to 60MHz --points 591 --turns 12 --output coil.s1p",
         "velm export touchstone --from 1MHz --to 60MHz --parameter z --format ma --version 2 --output coil.s1p"},
        runExport,
        {"spice", "touchstone"},
    });

    table.push_back(CommandSpec{
        "compare",
        "compare --measured FILE [DESIGN OPTIONS] [--format text|json|csv] [--png FILE|- [--kind KIND] [--span N] "
        "[--grid 0|2|5] [--size WxH]]",
        "compare a measured coil with the model",
        "Reads a measured coil, the impedance at its lead ends, from FILE: a one-port Touchstone file "
        "(version 1.x, such as NanoVNA-Saver writes, or 2.0; S, Z or Y in RI, MA or DB against any "
        "reference impedance) or a CSV file with Velm's column names, frequency_hz and either "
        "resistance_ohm and reactance_ohm or effective_inductance_h and q (what velm sweep --format csv "
        "writes). The model is evaluated in full at each measured frequency; each point shows the measured "
        "and the modelled L (X / 2 pi f), Q (X / R), R and X and their ratios, measured / model. Then the "
        "measured self-resonance (the first zero of the reactance, interpolated) beside the model's, and the "
        "median and the worst ratio (the one farthest from 1) of L and of Q over the points below 0.8 of the "
        "lower of the two. A file that is none of these is named with the line that is wrong, exit code 65. "
        "--png draws velm plot's picture of the model for --kind with the measured points over its curve as "
        "magenta crosses, at the same sizes and frequency span.",
        {
            {"--measured", "FILE", "the measurement: a one-port Touchstone file or a CSV file", "--measured coil.s1p",
             ValueKind::kFile, {}, true},
            {"--png", "FILE", "also draw the plot window's picture with the measured points as crosses over the "
                              "model's curve into a PNG file, or to standard output with - (instead of the report)",
             "--png bench.png", ValueKind::kFile},
            {"--kind", "KIND", "with --png, the quantity: q (unless given), inductance or resistance", "--kind inductance",
             ValueKind::kWords, measuredPlotKindWords()},
            {"--span", "N", "with --png, the half-width of the frequency range in steps of 5 % of the frequency, 1 to "
                            "19 (the design's own unless given)",
             "--span 19"},
            {"--grid", "G", "with --png, minor grid lines per major division: 0 (unless given), 2 or 5", "--grid 5",
             ValueKind::kWords, plotGridWords()},
            {"--size", "WxH", "with --png, the window size: 512x384, 640x480, 800x600 (unless given) or 1024x768",
             "--size 1024x768", ValueKind::kWords, plotSizeWords()},
        },
        {"text", "json", "csv"},
        true,
        false,
        {"velm compare --measured coil.s1p --turns 12", "velm compare --measured bench.csv --design coil.vm --format json",
         "velm compare --measured bench.s1p --png bench.png --kind inductance --span 19"},
        runCompare,
    });

    table.push_back(CommandSpec{
        "resonate",
        "resonate [DESIGN OPTIONS] [--series E6|E12|E24|E48|E96] [--capacitor-q Q] [--stray PF] [--power WATTS | "
        "--current AMPS]",
        "find the capacitor that tunes the coil",
        "Finds the capacitance across the lead ends that resonates the coil at the design frequency, from the "
        "full model's impedance there (Z = R + jX: C = X / (omega |Z|^2), so the self-capacitance and the leads "
        "are accounted for), less the stray capacitance. Then the standard values of the series on either side, "
        "each with the frequency at which it resonates the coil, found on the full model; for each, the tank's "
        "Q with the capacitor's (lossless unless --capacitor-q), its bandwidth and its impedance at resonance; "
        "and the trimmer beside the lower value that covers the gap up to the higher. With --power the power goes "
        "into the tank; with --current the current flows through the coil. Above the coil's self-resonance no "
        "capacitor resonates it: an error, exit code 5. A standard value that resonates nowhere between a tenth "
        "and ten times the frequency gives exit code 6.",
        withDrive({
            {"--series", "E", "the standard values: E6, E12 (unless given), E24, E48 or E96 (IEC 60063)",
             "--series E24", ValueKind::kWords, eSeriesNames()},
            {"--capacitor-q", "Q", "the capacitor's Q (lossless unless given)", "--capacitor-q 1000"},
            {"--stray", "PF", "the stray capacitance across the coil besides the capacitor: pF unless a unit is "
                              "given (0 unless given)",
             "--stray 3pF"},
        }),
        {"text", "json", "csv"},
        true,
        false,
        {"velm resonate --frequency 7MHz --turns 12 --stray 3pF", "velm resonate --frequency 7MHz --turns 12 --series E24 "
                                                            "--capacitor-q 1000 --power 100W"},
        runResonate,
    });

    table.push_back(CommandSpec{
        "fit",
        "fit --measured FILE [--design FILE | DESIGN OPTIONS] [--measured FILE2 --design FILE2 ...] "
        "[--factors LIST] [--write Cal.txt] [--format text|json|csv]",
        "fit the calibration factors to measured coils",
        "Fits the calibration factors of Cal.txt to one or more measured coils at once: each --measured "
        "file (read as velm compare reads it) with a --design, the first with the first; with one --design "
        "fewer than --measured, the first coil is the default design. The design options apply to the "
        "first coil alone. "
        "The fit is least squares on the relative errors of R and X at every point of every coil, each of "
        "weight 1, by the Levenberg-Marquardt method, each factor kept within 0.1 and 10; the factors not "
        "fitted stay as Cal.txt has them. Unless --factors names them it fits those the data can tell: "
        "resonanceCal when a measurement reaches 0.8 of a self-resonance or crosses it, skinResistanceCal "
        "for solid and magnet wire, litzDcCal for Litz wire, polygonCal for a polygon form; proximityCal "
        "only when named. A factor the data cannot tell (from the Jacobian: it hardly moves R and X, acts "
        "as another does, or is known only within a factor of 2) stays as it was, with a note. Prints each "
        "factor with its uncertainty (one standard deviation, from the Jacobian at the solution) and every "
        "coil's residuals before and after: the median and the worst relative error of R and of X, and the "
        "model's self-resonance against the measured one. --write saves the factors in Cal.txt's form "
        "through a temporary file and a rename; every command, batch mode and the interactive program "
        "started in that directory then use them.",
        {
            {"--measured", "FILE", "a measured coil: a one-port Touchstone file or a CSV file; once per coil",
             "--measured coil.s1p", ValueKind::kFile, {}, true},
            {"--factors", "LIST", "the factors to fit, separated by commas: proximityCal, skinResistanceCal, "
                                  "litzDcCal, resonanceCal, polygonCal (those the data can tell unless given)",
             "--factors skinResistanceCal,resonanceCal", ValueKind::kWords, kFactorWords},
            {"--write", "FILE", "save the fitted factors in Cal.txt's form", "--write Cal.txt", ValueKind::kFile},
        },
        {"text", "json", "csv"},
        true,
        false,
        {"velm fit --measured coil.s1p --turns 12",
         "velm fit --measured a.s1p --design a.vm --measured b.csv --design b.vm --write Cal.txt"},
        runFit,
    });

    return table;
}

}  // namespace

// The list must never change after it is built: findCommand returns pointers into it, Invocation
// keeps one for the whole run, and formatOption's result views an entry's formats.
const std::vector<CommandSpec>& commandTable() {
    // Built on first use and constant after.
    static const std::vector<CommandSpec> table = makeTable();
    return table;
}

// Null when no name matches exactly, letter case included; isCommandWord and runCommandLine both
// rely on that. The loop variable is a reference, as a copy would leave the returned pointer
// dangling.
const CommandSpec* findCommand(std::string_view name) {
    for (const CommandSpec& c : commandTable())
        if (c.name == name) return &c;
    return nullptr;
}

// The command must have at least one format, since front() on an empty list is undefined;
// allOptions checks this first. The result keeps a view of command.formats, so pass an entry of
// the table, not a temporary copy.
OptionSpec formatOption(const CommandSpec& command) {
    // Only the first format decides which text is used: calc starts with text and gets the first,
    // sweep starts with csv and gets the second. A command starting with json, or one offering
    // fewer than three formats, would need a text of its own.
    static constexpr std::string_view kHelps[] = {
        "output: text (unless given), json or csv",
        "output: csv (unless given), json or text",
    };
    OptionSpec option{"--format", "FORMAT", command.formats.front() == "csv" ? kHelps[1] : kHelps[0], "--format json",
                    ValueKind::kWords, std::span<const std::string_view>(command.formats)};
    return option;
}

std::vector<OptionSpec> outputOptions(const CommandSpec& command) {
    static constexpr std::string_view kUnitWords[] = {"mm", "in"};
    std::vector<OptionSpec> options;
    if (command.formats.empty()) return options;
    options.push_back(formatOption(command));
    if (std::find(command.formats.begin(), command.formats.end(), "text") != command.formats.end())
        options.push_back({"--units", "mm|in",
                           "text: lengths in millimetres or inches (the design's own unless given; a design file "
                           "says which, inches otherwise); JSON and CSV stay in SI units",
                           "--units mm", ValueKind::kWords, kUnitWords});
    return options;
}

std::string_view formOf(const CommandSpec& command, const OptionSpec& option) {
    for (std::string_view form : command.forms)
        if (option.help.size() > form.size() && option.help.starts_with(form) && option.help[form.size()] == ':')
            return form;
    return {};
}

}  // namespace velm::cli
