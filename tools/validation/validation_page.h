// docs/validation.md and its picture, generated from the model: the
// comparisons of comparisons.h formatted as tables with their conditions,
// sources and a sentence each on where the model should not be trusted.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "comparisons.h"
#include "design/tables.h"

namespace velm::validation {

// The picture's file name, beside the page.
inline constexpr const char* kPictureFile = "validation-self-capacitance.png";
inline constexpr const char* kPageFile = "validation.md";

struct ValidationPage {
    std::string markdown;
    std::vector<std::uint8_t> picture;  // PNG
};

// Throws std::runtime_error when the limits of the validity notes
// (model/validity.h) no longer follow the page's data.
ValidationPage buildValidationPage(const Tables& tables, const MeasuredData& data);

// The self-capacitance over diameter against length/diameter on log-log
// axes: Medhurst's points and the model in air and on a polystyrene rod,
// drawn into a palette raster and encoded as PNG.
std::vector<std::uint8_t> drawSelfCapacitancePicture(std::span<const CapacitanceCurvePoint> curve,
                                                     std::span<const MedhurstPoint> medhurst);

}  // namespace velm::validation
