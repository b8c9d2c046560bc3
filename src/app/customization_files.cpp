#include "app/customization_files.h"

#include <string_view>

#include "design/text_values.h"

namespace velm {

namespace {

// A customisation file is a few hundred bytes; anything past this is not read.
constexpr std::size_t kMaxCustomizationBytes = 1 << 20;

template <typename Apply>
void readFile(FileSystem& files, const char* name, Apply apply) {
    const auto bytes = files.readFile(name, kMaxCustomizationBytes);
    if (!bytes) return;
    apply(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

}  // namespace

void readCustomizationFiles(FileSystem& files, Tables& t, Calibration& cal) {
    readFile(files, "Form.txt", [&](std::string_view text) { applyFormFile(t, text); });
    readFile(files, "Wire.txt", [&](std::string_view text) { applyWireFile(t, text); });
    readFile(files, "Cal.txt", [&](std::string_view text) { applyCalibrationFile(cal, text); });
}

}  // namespace velm
