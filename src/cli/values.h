// The values of the command line in the units people type: frequencies,
// lengths, turns per length, wire sizes (gauges, thick gauges, diameters,
// Litz), inductances, materials by name or row, and the byte choices.
// Every reader takes the whole text and gives the value in the record's own
// units (MHz, metres, minus turns per metre, henries) or the reason it
// cannot, worded as the accepted forms; the caller puts the option and the
// value in front of it. A number is decimal, with an optional exponent; one
// that does not fit a double, nan and inf are malformed. None of these
// quantities is negative: a number with a minus sign, -0 included, is
// refused with a reason that says so.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "design/tables.h"

namespace velm::cli {

// A value, or the accepted forms when the text is none of them.
template <typename T>
struct Parsed {
    T value{};
    std::string error;  // empty when value holds the reading
    bool ok() const { return error.empty(); }
};

template <typename T>
Parsed<T> accepted(T value) {
    return {value, {}};
}
template <typename T>
Parsed<T> rejected(std::string why) {
    return {T{}, std::move(why)};
}

// A plain decimal number ("14", "-2.5", ".5", "1e-3"), the whole text.
Parsed<double> readNumber(std::string_view text);

// Hz, kHz, MHz, GHz (any case, a blank before the unit allowed); a bare
// number is MHz. In MHz.
Parsed<double> readFrequency(std::string_view text);

// m, cm, mm, um or µm, in or ", mil, ft; a bare number is in inches, or in
// millimetres when metricUnits is set. Fractions and mixed numbers as the
// interactive entry takes them (3/4in, 1-3/4). In metres.
Parsed<double> readLength(std::string_view text, bool metricUnits);

// N/in (or N/"), N/cm, N/mm, N/m: a unit is required. In turns per metre.
Parsed<double> readTurnsPerLength(std::string_view text);

// H, mH, uH or µH, nH, pH: a unit is required. In henries.
Parsed<double> readInductance(std::string_view text);

// W, kW, mW (any case); a bare number is in watts. Above 0. In watts.
Parsed<double> readPower(std::string_view text);
// A, mA; a bare number is in amperes. Above 0. In amperes.
Parsed<double> readCurrent(std::string_view text);
// pF, nF, uF (or ÂµF), F; a bare number is in picofarads. 0 or more. In farads.
Parsed<double> readCapacitance(std::string_view text);

// A wire as typed for --wire.
struct WireValue {
    enum Kind {
        kSolid,       // a gauge or a diameter
        kLitz,        // strands/gauge or strands/diameter
        kStrandSize,  // /46: the strand size of the Litz wire the design has
        kStrandCount, // 330/: the strand count of the Litz wire the design has
    };
    Kind kind = kSolid;
    double diameter = 0;     // metres (the strand's for Litz)
    double strands = 0;      // as typed, before the 3 to 9999 limit
    bool byDiameter = false; // typed as a diameter, not a gauge
    double gauge = 0;        // the gauge as typed (0000 is -3), when not byDiameter
};
// A gauge ("12", "12awg", "12.5"), a thick gauge ("0" to "0000", "1/0" to
// "4/0"), a diameter with a unit ("2.05mm", "0.08in"), or Litz as
// strands/gauge or strands/diameter ("330/46", "100/0.1mm").
Parsed<WireValue> readWire(std::string_view text);

// A whole number from lo to hi.
Parsed<int> readWholeNumber(std::string_view text, int lo, int hi);

// The index of text among the choices, matched as material names are.
Parsed<int> readChoice(std::string_view text, std::span<const std::string_view> choices);

// A row of Dielectric or Metal: a name of the list (case and the spaces,
// dashes and underscores in it do not matter) or the row number 1 to 16.
Parsed<int> readDielectric(const Tables& t, std::string_view text);
Parsed<int> readMetal(const Tables& t, std::string_view text);

// A table name without its padding.
std::string_view trimmedName(std::string_view padded);

// Whether two names match once case, blanks, dashes and underscores are
// left out.
bool sameName(std::string_view a, std::string_view b);

}  // namespace velm::cli
