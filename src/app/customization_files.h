#pragma once

#include <cstddef>

#include "design/tables.h"
#include "model/coil_model.h"
#include "platform/files.h"

namespace velm {

// A limit against input that is no table at all (a file of gigabytes), far
// above any real one: past it a file is not read, and the record the limit
// cuts is not applied.
inline constexpr std::size_t kMaxCustomizationBytes = std::size_t{64} << 20;

// Reads "Form.txt", "Wire.txt" and "Cal.txt" from the working directory, in
// that order, each only if it can be opened, each whole up to limit bytes.
void readCustomizationFiles(FileSystem& files, Tables& t, Calibration& cal,
                            std::size_t limit = kMaxCustomizationBytes);

}  // namespace velm
