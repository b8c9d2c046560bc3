// Map: the help texts (`velm --help`'s command list, `velm COMMAND --help`),
// the man page and the bash completion, all made from the command table and
// the design options. Nothing here is written by hand per command.
#include <algorithm>

#include "cli/command_line.h"
#include "cli/values.h"
#include "design/tables.h"

namespace velm::cli {

namespace {

// Builds four texts as strings and leaves the printing to the caller: the command list, one
// command's help, the man page and the bash completion. Each walks the command table and collects
// a command's options through ownOptions and, apart from the man page, designOptionsOf, so a new
// table entry appears in the outputs together. The terminal help is wrapped to a fixed width, the
// man page is escaped for roff, and the completion is a shell script whose word lists are
// separated by blanks.
constexpr std::size_t kWidth = 78;
// Help text starts after this many characters; names too long for the space get a line of their
// own.
constexpr std::size_t kOptionColumn = 26;

// Words of text wrapped to the width, each line after the first indented.
std::string wrapped(std::string_view text, std::size_t indent, std::size_t first = 0) {
    std::string out;
    // The caller may already have written part of the line. The option help passes 26 here, so its
    // first line breaks at the same width as the lines after it.
    std::size_t column = first;
    std::size_t pos = 0;
    bool lineStart = true;
    while (pos < text.size()) {
        const std::size_t space = text.find(' ', pos);
        const std::string_view word = text.substr(pos, space == std::string_view::npos ? std::string_view::npos : space - pos);
        pos = space == std::string_view::npos ? text.size() : space + 1;
        // Blanks in a row give empty words; skipping them reduces the run to one blank.
        if (word.empty()) continue;
        // The 1 counts the blank before the word: at column 70 a word of 7 letters still fits in
        // 78, and one of 8 goes to the next line. A word longer than a whole line is not split,
        // and the lineStart test keeps it from leaving an empty line above.
        if (!lineStart && column + 1 + word.size() > kWidth) {
            out += '\n';
            out.append(indent, ' ');
            column = indent;
            lineStart = true;
        }
        if (!lineStart) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        lineStart = false;
    }
    return out;
}

std::vector<OptionSpec> ownOptions(const CommandSpec& command) {
    std::vector<OptionSpec> options = command.options;
    for (const OptionSpec& option : outputOptions(command)) options.push_back(option);
    return options;
}

// Empty for a command without design options, which lets commandHelp leave out the heading. The
// save option is listed only for commands that save.
std::vector<OptionSpec> designOptionsOf(const CommandSpec& command) {
    std::vector<OptionSpec> options;
    if (!command.designOptions) return options;
    for (const OptionSpec& option : designOptionSpecs())
        if (option.name != "--save" || command.saves) options.push_back(option);
    return options;
}

void appendOptionHelp(std::string& out, const OptionSpec& option) {
    std::string head = "  ";
    head += option.name;
    if (!option.isFlag()) {
        head += ' ';
        head += option.placeholder;
    }
    out += head;
    // At least two blanks must separate the name from its text. "  --turns N" has 11 characters
    // and is padded to 26; "  --turns-per-length N/UNIT" has 27, so its text starts on the next
    // line.
    if (head.size() + 2 > kOptionColumn) {
        out += '\n';
        out.append(kOptionColumn, ' ');
    } else {
        out.append(kOptionColumn - head.size(), ' ');
    }
    out += wrapped(option.help, kOptionColumn, kOptionColumn);
    out += '\n';
    out.append(kOptionColumn + 2, ' ');
    out += "e.g. ";
    out += option.example;
    out += '\n';
}

// roff: backslashes, dashes and a leading dot or quote made literal.
std::string roff(std::string_view text) {
    std::string out;
    // Takes plain text only: text that already holds roff commands would have their backslashes
    // escaped and printed as letters.
    for (char c : text) {
        if (c == '\\') {
            out += "\\e";
        } else if (c == '-') {
            out += "\\-";
        } else {
            out += c;
        }
    }
    // A line that starts with a dot or a quote is read by roff as a request and would vanish from
    // the page; the zero-width mark in front makes it text. Only the start of the string is
    // checked.
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

// Writes one tagged paragraph, with the option in bold and its placeholder in italics. The full
// stop after the help text is added here, so the table's texts go without one.
void appendManOption(std::string& out, const OptionSpec& option) {
    out += ".TP\n\\fB";
    out += roff(option.name);
    out += "\\fR";
    if (!option.isFlag()) {
        out += " \\fI";
        out += roff(option.placeholder);
        out += "\\fR";
    }
    out += '\n';
    out += roff(option.help);
    out += ".\nFor example: \\fB";
    out += roff(option.example);
    out += "\\fR\n";
}

// The completion words of a material list: the names, lower case, blanks
// as dashes.
std::string materialWords(bool dielectrics) {
    Tables t;
    buildTables(t);
    std::string words;
    // Rows count from 1, as --dielectric and --metal take them.
    for (int row = 1; row <= 16; ++row) {
        std::string name(dielectrics ? t.dielectric[row].name : t.metal[row].name);
        for (char& c : name) {
            // A blank inside a name would split it in two in the completion's word list.
            if (c == ' ') c = '-';
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
        if (!words.empty()) words += ' ';
        words += name;
    }
    return words;
}

std::string joined(std::span<const std::string_view> words) {
    std::string out;
    for (std::string_view w : words) {
        if (!out.empty()) out += ' ';
        out += w;
    }
    return out;
}

}  // namespace

std::string commandListHelp() {
    std::string out = "\nCommands (velm COMMAND --help shows a command's options):\n";
    std::size_t width = 0;
    // The first pass finds the longest name so that the summaries line up: if that has 8 letters,
    // it gets 3 blanks and a name of 4 letters gets 7.
    for (const CommandSpec& c : commandTable()) width = std::max(width, c.name.size());
    for (const CommandSpec& c : commandTable()) {
        out += "  " + std::string(c.name);
        out.append(width + 3 - c.name.size(), ' ');
        out += c.summary;
        out += '\n';
    }
    out += "A first argument that is one of these words is a command; to open a file of\n"
           "that name, write its path (./calc).\n";
    return out;
}

std::string commandHelp(const CommandSpec& command) {
    std::string out = "Usage: velm " + std::string(command.synopsis) + "\n\n";
    out += wrapped(command.description, 0) + "\n";
    const std::vector<OptionSpec> own = ownOptions(command);
    // A heading is written only when there are options to go under it.
    if (!own.empty()) {
        out += "\nOptions:\n";
        for (const OptionSpec& option : own) appendOptionHelp(out, option);
    }
    const std::vector<OptionSpec> design = designOptionsOf(command);
    if (!design.empty()) {
        out += "\nDesign options (each overrides one field of the design; a bare length is in\n"
               "the design's units, inches unless the design file says millimetres):\n";
        for (const OptionSpec& option : design) appendOptionHelp(out, option);
    }
    out += "\nExamples:\n";
    for (std::string_view e : command.examples) out += "  " + std::string(e) + "\n";
    return out;
}

std::string manPage(std::string_view version) {
    std::string out;
    out += ".TH VELM 1 \"\" \"velm " + roff(version) + "\" \"User Commands\"\n";
    out += ".SH NAME\nvelm \\- design calculator for single\\-layer air\\-core RF inductors\n";
    out += ".SH SYNOPSIS\n.B velm\n[\\fIFILE\\fR]\n.br\n";
    for (const CommandSpec& c : commandTable()) out += ".B velm\n" + roff(c.synopsis) + "\n.br\n";
    out += ".SH DESCRIPTION\n"
           "Without arguments, or with a 39\\-byte design file, velm runs the interactive program in the "
           "terminal: the design, its results and the material lists, driven by keyboard and mouse. "
           "A 36\\-byte batch request named as the one argument is answered in place with seven results, "
           "and the exit code is the design's error code, or 74 when the reply could not be written (the "
           "request is then left whole).\n.PP\n"
           "A first argument that is a command word runs that command instead: it evaluates designs given "
           "by options in the units people type, and prints text, JSON or CSV. To open a file named like "
           "a command, write its path (\\fB./calc\\fR).\n";
    out += ".SH COMMANDS\n";
    for (const CommandSpec& c : commandTable()) {
        out += ".SS \"" + roff(c.name) + "\"\n.B velm\n" + roff(c.synopsis) + "\n.PP\n" + roff(c.description) + "\n";
        for (const OptionSpec& option : ownOptions(c)) appendManOption(out, option);
        for (std::string_view e : c.examples) out += ".PP\n.nf\n" + roff(e) + "\n.fi\n";
    }
    out += ".SH DESIGN OPTIONS\n"
           "Every command takes these; each overrides one field of the design, which starts from the "
           "defaults or from \\fB\\-\\-design\\fR. A bare frequency is in MHz; a bare length is in the "
           "design's units (inches unless the design file says millimetres). Values beyond a parameter's "
           "bounds are clamped as the interactive entry clamps them, and a note says so.\n";
    for (const OptionSpec& option : designOptionSpecs()) appendManOption(out, option);
    out += ".SH EXIT STATUS\n"
           ".TP\n.B 0 to 5\nthe model's error code: 0 a valid design, 1 turns overlap, 2 fewer than two turns, "
           "3 wire diameter above the coil radius, 4 Litz strands thicker than the skin depth, 5 not "
           "inductive\n"
           ".TP\n.B 6\nsolve: no value within the bounds reaches the inductance\n"
           ".TP\n.B 64\nbad input: an unknown option, a malformed value or an unknown name\n"
           ".TP\n.B 66\na design file that cannot be read or is not 39 bytes long\n"
           ".TP\n.B 73\na file that cannot be saved\n"
           ".TP\n.B 74\nstandard output that cannot be written (a full disk, a file\\-size limit, a closed pipe "
           "with SIGPIPE ignored), or a batch reply that cannot be written\n";
    out += ".SH FILES\n"
           ".TP\n.B last.vm, velm.ini\nthe last design and the settings of the interactive program\n"
           ".TP\n.B Form.txt, Wire.txt, Cal.txt\nin the working directory: rows of the material lists and the "
           "calibration factors (see Customize.txt beside the program)\n";
    return out;
}

std::string bashCompletion() {
    std::string commands;
    for (const CommandSpec& c : commandTable()) commands += std::string(commands.empty() ? "" : " ") + std::string(c.name);
    std::string out =
        "# bash completion for velm: the commands, their options and the words the options take.\n"
        "_velm() {\n"
        "    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}\n"
        "    if [ \"$COMP_CWORD\" -eq 1 ]; then\n"
        "        COMPREPLY=($(compgen -W \"" + commands + " --help --version\" -- \"$cur\") $(compgen -f -- \"$cur\"))\n"
        "        return\n"
        "    fi\n"
        "    local options\n"
        "    case ${COMP_WORDS[1]} in\n";
    for (const CommandSpec& c : commandTable()) {
        std::vector<OptionSpec> all = ownOptions(c);
        for (const OptionSpec& option : designOptionsOf(c)) all.push_back(option);
        out += "    " + std::string(c.name) + ")\n        case $prev in\n";
        // The options offered: every option of a command without forms;
        // with forms, the form words until one is given, then that form's
        // options and those of every form.
        std::string names = "--help";
        std::vector<std::string> formNames(c.forms.size(), "--help");
        for (std::string_view form : c.forms) names += " " + std::string(form);
        for (const OptionSpec& option : all) {
            const std::string_view only = formOf(c, option);
            for (std::size_t f = 0; f < c.forms.size(); ++f)
                if (only.empty() || only == c.forms[f]) formNames[f] += " " + std::string(option.name);
            if (c.forms.empty()) {
                names += ' ';
                names += option.name;
            }
            if (option.isFlag()) continue;
            out += "        " + std::string(option.name) + ") ";
            std::string words;
            if (option.kind == ValueKind::kWords) words = joined(option.words);
            if (option.name == "--dielectric") words = materialWords(true);
            if (option.name == "--metal") words = materialWords(false);
            if (option.kind == ValueKind::kFile)
                out += "COMPREPLY=($(compgen -f -- \"$cur\")); return ;;\n";
            else if (!words.empty())
                out += "COMPREPLY=($(compgen -W \"" + words + "\" -- \"$cur\")); return ;;\n";
            else
                out += "COMPREPLY=(); return ;;\n";
        }
        out += "        esac\n";
        if (c.forms.empty()) {
            out += "        options=\"" + names + "\" ;;\n";
            continue;
        }
        out += "        if [ \"$COMP_CWORD\" -eq 2 ]; then\n            options=\"" + names +
               "\"\n        else\n            case ${COMP_WORDS[2]} in\n";
        for (std::size_t f = 0; f < c.forms.size(); ++f)
            out += "            " + std::string(c.forms[f]) + ") options=\"" + formNames[f] + "\" ;;\n";
        out += "            *) options=\"--help\" ;;\n            esac\n        fi ;;\n";
    }
    out += "    *) COMPREPLY=(); return ;;\n"
           "    esac\n"
           "    COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
           "}\n"
           "complete -F _velm velm\n";
    return out;
}

}  // namespace velm::cli
