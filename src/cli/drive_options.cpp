#include "cli/drive_options.h"

#include <charconv>

#include "cli/values.h"
#include "design/units.h"

namespace velm::cli {

std::vector<OptionSpec> driveOptions() {
    return {
        {"--power", "WATTS",
         "the RF power into the coil (into the tank for resonate): W, kW or mW; adds the current, the voltages, the "
         "current density and the power lost in each part",
         "--power 100W"},
        {"--current", "AMPS", "instead of --power: the RF current through the coil's lead ends, A or mA",
         "--current 2A"},
    };
}

std::optional<int> readDrive(Invocation& run, std::optional<DriveRequest>& drive) {
    const auto power = run.option("--power"), current = run.option("--current");
    if (power && current) return run.usageError("--power and --current both set the level; give one of them");
    if (power) {
        const Parsed<double> p = readPower(*power);
        if (!p.ok()) return run.badValue("--power", *power, p.error);
        drive = DriveRequest{DriveRequest::kPower, p.value};
    } else if (current) {
        const Parsed<double> i = readCurrent(*current);
        if (!i.ok()) return run.badValue("--current", *current, i.error);
        drive = DriveRequest{DriveRequest::kCurrent, i.value};
    }
    return std::nullopt;
}

void driveReport(Report& report, const DriveRequest& request) {
    const CoilResults& r = report.results;
    if (r.errorCode != kValid) {
        setDrive(report, 0);
        return;
    }
    setDrive(report, request.kind == DriveRequest::kPower ? leadEndVoltageForPower(r, request.value)
                                                          : leadEndVoltageForCurrent(r, request.value));
}

namespace {

// The gap as the Turn Gap line shows it: mm to three decimals, inches to four.
std::string gapText(double metres, bool metric) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, metric ? metres * 1000.0 : metres * kInchesPerMetre,
                                 std::chars_format::fixed, metric ? 3 : 4);
    return std::string(buf, r.ptr) + (metric ? " mm" : " in");
}

}  // namespace

std::optional<std::string> turnVoltageNote(const Report& report, bool metric) {
    if (!report.driven || report.results.errorCode != kValid) return std::nullopt;
    const DriveLevels& d = report.drive;
    if (!(d.turnVoltage > d.gapHolds)) return std::nullopt;
    const std::string volts = engineeringLine({}, d.turnVoltage, "V").number + " " +
                              engineeringLine({}, d.turnVoltage, "V").unit;
    if (!(d.turnGap > 0))
        return "adjacent turns touch (no gap between their conductors), with " + volts +
               " between them (the winding's voltage spread evenly over its turns)";
    const TextLine holds = engineeringLine({}, d.gapHolds, "V");
    return "the voltage between adjacent turns, " + volts +
           " (the winding's voltage spread evenly over its turns), is more than the " + holds.number + " " +
           holds.unit + " their gap of " + gapText(d.turnGap, metric) +
           " holds in air (3 kV/mm, a rule of thumb): the turns may arc over";
}

}  // namespace velm::cli
