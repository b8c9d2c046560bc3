#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "design/tables.h"
#include "model/coil_model.h"
#include "platform/files.h"

namespace velm {

// A limit against input that is no table at all (a file of gigabytes), far
// above any real one: past it a file is not read, and the record the limit
// cuts is not applied.
inline constexpr std::size_t kMaxCustomizationBytes = std::size_t{64} << 20;

// Reads "Form.txt", "Wire.txt" and "Cal.txt" from the working directory, in
// that order, each only if it can be opened, each whole up to limit bytes,
// as UTF-8 or, with a byte-order mark, UTF-16. Returns a line for each
// record or factor that was not applied: "Form.txt line 3: ..." (the
// interactive program shows none; the command line prints them as notes).
std::vector<std::string> readCustomizationFiles(FileSystem& files, Tables& t, Calibration& cal,
                                                std::size_t limit = kMaxCustomizationBytes);

}  // namespace velm
