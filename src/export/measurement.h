// A measured coil: the impedance at its lead ends at rising frequencies,
// read from the text of a one-port Touchstone file (version 1.x or 2.0) or
// of a CSV file with Velm's own column names (what velm sweep --format csv
// writes). Pure: text in, points or the line that is wrong out; no I/O.
//
// Touchstone: `!` starts a comment. Version 1.x: an optional option line
// `# <unit> <parameter> <format> R <z0>` (its fields in any order, any case;
// the ones left out are GHz, S, MA and R 50; a later option line is ignored),
// then one line per frequency, the frequency and two numbers. Parameters S,
// Z and Y; Z and Y are normalised to z0 in version 1.x and in ohms and
// siemens in version 2.0. Formats RI (real, imaginary), MA (magnitude,
// angle in degrees) and DB (20 log10 of the magnitude, angle in degrees).
// Version 2.0: `[Version] 2.0` first, the option line, `[Number of Ports] 1`,
// `[Number of Frequencies] N`, optionally `[Reference] z0` (which overrides
// the option line's R), `[Two-Port Data Order]`, `[Matrix Format]`, an
// `[Begin Information]` ... `[End Information]` block (skipped), then
// `[Network Data]`, N lines, `[End]`. A one-port file has no noise data.
//
// CSV: a header line naming the columns, then one row per point; the
// columns used are frequency_hz and either resistance_ohm and reactance_ohm,
// or effective_inductance_h and q (X = 2 pi f L, R = X / Q). Other columns
// are passed over. A row whose error_code column is not 0 and whose
// impedance columns are empty (a sweep's point past the self-resonance, or
// one the model could not build) is left out and counted.
//
// In either form the frequencies are positive and rise from one point to
// the next, and every impedance is finite.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velm {

struct MeasuredPoint {
    double hertz = 0;
    double resistance = 0;  // ohm, the real part of the impedance at the lead ends
    double reactance = 0;   // ohm, its imaginary part
};

// The first change of sign of a reactance from inductive to capacitive,
// interpolated linearly in the susceptance B = -X / |Z|^2 (which passes
// through its zero smoothly where X swings from a peak to a trough); 0 when
// there is none. As velm compare finds the measured self-resonance.
double firstReactanceZero(std::span<const MeasuredPoint> points);

struct MeasurementRead {
    std::vector<MeasuredPoint> points;  // empty when the text is not a measurement
    int line = 0;                       // the line that is wrong (1 is the first), 0 when none is
    std::string error;                  // what is wrong there; empty when the text was read
    std::string form;                   // what it was read as: "Touchstone 1.1", "Touchstone 2.0", "CSV"
    // CSV rows left out: those with a nonzero error_code and no impedance
    // (velm sweep writes none past the self-resonance), and the first one's line.
    std::size_t rowsWithoutImpedance = 0;
    int firstRowWithoutImpedance = 0;
    bool ok() const { return error.empty(); }
};

MeasurementRead readMeasurement(std::string_view text);

}  // namespace velm
