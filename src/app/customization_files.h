#pragma once

#include "design/tables.h"
#include "model/coil_model.h"
#include "platform/files.h"

namespace velm {

// Reads "Form.txt", "Wire.txt" and "Cal.txt" from the working directory, in
// that order, each only if it can be opened.
void readCustomizationFiles(FileSystem& files, Tables& t, Calibration& cal);

}  // namespace velm
