// `velm COMMAND [OPTIONS]`: a first argument that is a command word goes
// here; every other argument list is the interactive program's and batch
// mode's, as it always was. The runner parses the options (CLI11), builds
// the tables and the design, runs the command and writes its output; bad
// input is one line on standard error, nothing on standard output, exit
// code 64.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command.h"

namespace velm::cli {

// Whether the first argument names a command.
bool isCommandWord(std::string_view argument);

// Runs the command that arguments[0] names with the rest as its options.
// Returns the exit code.
int runCommandLine(const std::vector<std::string>& arguments, const CommandEnvironment& environment);

// The rest of runCommandLine once the options are in the invocation (its
// command, form, values_ and flags_; design values given already, as a
// serve request gives them, stay unless an option names them): the tables,
// the customisation files of the environment's files ("velm: note:" lines
// for their records not applied), the design, the format, the command's run
// and its output. Returns the exit code.
int runParsed(Invocation& run);
// Its first part, everything before the command's run: an exit code when
// the input is bad (its message written), else nullopt.
std::optional<int> prepareInvocation(Invocation& run);

// The real environment: the given files, the standard streams, the
// processor's seed and every usable processor.
CommandEnvironment processEnvironment(FileSystem& files);

// The command word that an argument which is none was most likely meant
// as: within one edit of it for an argument of three or four characters,
// two for a longer one (an edit: a letter added, dropped or changed, or two
// neighbours swapped; letters compared without case); never for an argument
// of fewer than three characters or one with a / or \ in it (a path is no
// mistyped word). The nearest word; of two as near, the first in the table.
// nullopt when no word is that near.
std::optional<std::string_view> nearCommandWord(std::string_view argument);

// What both entry points answer before any console exists: a command word
// (the command line), --help or -h (usage, then the commands), --version,
// and one argument that names no file but is near a command word (a
// mistyped command: one line on standard error, exit code 64). The exit
// code, or nullopt for every other argument list.
std::optional<int> runWithoutConsole(const std::vector<std::string>& arguments, FileSystem& files,
                                     std::string_view usage);

// The list of commands for `velm --help`, each with its summary.
std::string commandListHelp();
// `velm COMMAND --help`.
std::string commandHelp(const CommandSpec& command);
// The man page velm.1 (roff) of the given version, and the bash completion
// script.
std::string manPage(std::string_view version);
std::string bashCompletion();

}  // namespace velm::cli
