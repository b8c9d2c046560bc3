/*
 * Reads three optional text files in a fixed order and hands the text of each, with a flag for a
 * cut at the limit, to the function that applies it to the tables or the calibration.
 */
#include "app/customization_files.h"

#include <string_view>

#include "design/text_values.h"

namespace velm {

namespace {

template <typename Apply>
void readFile(FileSystem& files, const char* name, std::size_t limit, Apply apply) {
    // One byte past the limit tells a file that ends there from one cut there.
    const auto bytes = files.readFile(name, limit + 1);
    if (!bytes) return;
    // With a limit of 100, a 100-byte file counts as whole; 101 bytes read mean cut, and only the
    // first 100 are handed on.
    const bool cut = bytes->size() > limit;
    const std::size_t length = cut ? limit : bytes->size();
    apply(std::string_view(reinterpret_cast<const char*>(bytes->data()), length), cut);
}

}  // namespace

void readCustomizationFiles(FileSystem& files, Tables& t, Calibration& cal, std::size_t limit) {
    readFile(files, "Form.txt", limit, [&](std::string_view text, bool cut) { applyFormFile(t, text, cut); });
    readFile(files, "Wire.txt", limit, [&](std::string_view text, bool cut) { applyWireFile(t, text, cut); });
    readFile(files, "Cal.txt", limit, [&](std::string_view text, bool cut) { applyCalibrationFile(cal, text, cut); });
}

}  // namespace velm
