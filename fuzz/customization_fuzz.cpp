// Arbitrary "Form.txt", "Wire.txt" and "Cal.txt": the first byte picks the
// file and whether its text was cut at the size limit, the rest is its text.
// Rows outside 1 to 16 must leave the tables as they were, the reference row
// stays a valid row, no value the model divides by becomes 0 or less, and
// reading always ends.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "design/tables.h"
#include "design/text_values.h"
#include "model/coil_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const velm::Tables builtIn = [] {
        velm::Tables t;
        velm::buildTables(t);
        return t;
    }();
    velm::Tables t = builtIn;
    velm::Calibration cal;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const bool cut = (data[0] / 3) % 2 != 0;
    switch (data[0] % 3) {
        case 0: velm::applyFormFile(t, text, cut); break;
        case 1: velm::applyWireFile(t, text, cut); break;
        default: velm::applyCalibrationFile(cal, text, cut); break;
    }
    // Row 0 is not a table row and must never be written.
    if (!t.dielectric[0].name.empty() || t.dielectric[0].permittivity != 0.0f) std::abort();
    if (!t.metal[0].name.empty() || t.metal[0].resistivity != 0.0f) std::abort();
    if (t.lowestPermittivityIndex < 1 || t.lowestPermittivityIndex > 16) std::abort();
    // No row or factor is ever made zero or negative (the model divides by them).
    for (int row = 1; row <= 16; ++row)
        if (!(t.dielectric[row].permittivity > 0.0f) || !(t.metal[row].resistivity > 0.0f)) std::abort();
    for (float factor : {cal.proximityCal, cal.skinResistanceCal, cal.litzDcCal, cal.resonanceCal, cal.polygonCal})
        if (!(factor > 0.0f)) std::abort();
    // The wire tables are not customisable.
    for (int i = 0; i < velm::kLitzRows; ++i)
        if (t.litzRow[i].inverseStrandArea != builtIn.litzRow[i].inverseStrandArea) std::abort();
    velm::padTableNames(t);
    return 0;
}
