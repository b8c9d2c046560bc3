// The design options shared by every command: each one overrides one field
// of the design, which starts from the defaults or from a design file. The
// values are read by cli/values.h, clamped to the parameter bounds as the
// interactive entry clamps them (with a note saying so), and applied in a
// fixed order whatever the order given: the wire first (the bounds and the
// inside and outside dimensions depend on it), then the turns, the
// dimensions, the frequency and the byte choices.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/option_description.h"
#include "design/coil_design.h"
#include "design/tables.h"
#include "model/coil_model.h"

namespace velm::cli {

enum DesignOption : int {
    kDesignFile,
    kFrequencyOption,
    kTurnsOption,
    kTurnsPerLengthOption,
    kWireOption,
    kMagnetWireOption,
    kDiameterOption,
    kInsideDiameterOption,
    kOutsideDiameterOption,
    kLengthOption,
    kOverallLengthOption,
    kLeadLengthOption,
    kFormWallOption,
    kDielectricOption,
    kMetalOption,
    kShapeOption,
    kFormOption,
    kRodsOption,
    kRadiationOption,
    kSaveFile,
    kDesignOptionCount,
};

// In the order of DesignOption.
std::span<const OptionSpec> designOptionSpecs();

// The words of the byte choices, by their value in the record.
std::span<const std::string_view> shapeWords();      // round, octagon, hexagon, square
std::span<const std::string_view> formWords();       // wall, rods, tubes, inner-rods, inner-tubes
std::span<const std::string_view> radiationWords();  // none, loop, dipole, both

// One given value: text as typed, or (from a serve request) a number in SI
// units: hertz, metres, a turn count, turns per metre, a row or a count.
struct OptionValue {
    bool given = false;
    std::string_view text;
    double number = 0;
    bool isNumber = false;
};
using DesignValues = std::array<OptionValue, kDesignOptionCount>;

// A design option named by a key (of a serve request, or a Python keyword):
// the option's name without its dashes, with dashes or underscores between
// the words. -1 for none.
int designOptionOf(std::string_view key);

// Why a value cannot be used: the option's key (without dashes), the value
// as given, and the accepted forms.
struct OptionError {
    std::string key;
    std::string value;
    std::string reason;
};

// Applies the given values (all but the design and save files) to the
// design and its bounds. Values beyond a parameter's bounds are clamped and
// a note says so. The design's own values stay as they are (a design file is
// never clamped), as do the fields no option names.
std::optional<OptionError> applyDesignValues(const DesignValues& values, const Tables& t, const Calibration& cal,
                                             CoilDesign& design, ParameterBounds& bounds,
                                             std::vector<std::string>& notes);

// One number (in SI units) of the frequency, the turn count, the diameter,
// the length, the lead length or the form wall, as applyDesignValues stores
// it: read and clamped to its parameter's bounds, which no other value
// changes, into one parameter that no other value's application reads. So
// designs that differ only in such numbers are made by applyDesignValues
// once (for the first) and by applyNumber of each one's numbers onto a copy
// of that design, with the bounds it left: bit for bit the designs that
// applyDesignValues makes of each, without the notes. False, the design
// unchanged, for a number that applyDesignValues refuses (it gives the
// message) and for any other option.
bool appliesAlone(int option);
bool applyNumber(int option, double number, const ParameterBounds& bounds, CoilDesign& design);

// The outside diameter of the design's wire (with its insulation, or the
// Litz bundle's), as the model takes it.
double wireOuterDiameter(const CoilDesign& design, const Tables& t, const Calibration& cal);

// A length for a note or a table, in the design's units: inches or
// millimetres, six significant digits.
std::string lengthText(double metres, bool metricUnits);
// A number with up to six significant digits, shortest form.
std::string shortNumber(double value);

}  // namespace velm::cli
