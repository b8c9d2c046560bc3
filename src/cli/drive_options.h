// --power and --current, of calc, sweep and resonate: the RF level the
// coil is driven at, read once for every command, and the note for turns
// whose voltage is more than the gap between them holds in air.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cli/command.h"

namespace velm::cli {

struct DriveRequest {
    enum Kind { kPower, kCurrent } kind = kPower;
    double value = 0;  // W or A
};

// The two options' descriptions, for the command table.
std::vector<OptionSpec> driveOptions();

// --power or --current as given (nothing when neither is), or an exit code
// when the value is bad or both are given.
std::optional<int> readDrive(Invocation& run, std::optional<DriveRequest>& drive);

// The report driven at the request: a power into the coil's lead ends, or
// a current through them.
void driveReport(Report& report, const DriveRequest& request);

// For a driven report whose turns have more volts between them than their
// gap holds in air (3 kV/mm): the note that says so, its gap in
// millimetres when metric (the units of the text output); else nothing.
std::optional<std::string> turnVoltageNote(const Report& report, bool metric);

}  // namespace velm::cli
