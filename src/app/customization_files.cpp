#include "app/customization_files.h"

#include <string_view>

#include "design/text_values.h"

namespace velm {

namespace {

template <typename Apply>
void readFile(FileSystem& files, const char* name, std::size_t limit, std::vector<std::string>& notes, Apply apply) {
    // One byte past the limit tells a file that ends there from one cut there.
    const auto bytes = files.readFile(name, limit + 1);
    if (!bytes) return;
    const bool cut = bytes->size() > limit;
    const std::size_t length = cut ? limit : bytes->size();
    const std::string text = textOfFile(std::string_view(reinterpret_cast<const char*>(bytes->data()), length));
    for (const SkippedRecord& s : apply(std::string_view(text), cut))
        notes.push_back(std::string(name) + " line " + std::to_string(s.line) + ": " + s.what);
    if (cut)
        notes.push_back(std::string(name) + ": only its first " + std::to_string(limit) +
                        " bytes are read; the record they cut is not applied");
}

}  // namespace

std::vector<std::string> readCustomizationFiles(FileSystem& files, Tables& t, Calibration& cal, std::size_t limit) {
    std::vector<std::string> notes;
    readFile(files, "Form.txt", limit, notes, [&](std::string_view text, bool cut) { return applyFormFile(t, text, cut); });
    readFile(files, "Wire.txt", limit, notes, [&](std::string_view text, bool cut) { return applyWireFile(t, text, cut); });
    readFile(files, "Cal.txt", limit, notes,
             [&](std::string_view text, bool cut) { return applyCalibrationFile(cal, text, cut); });
    return notes;
}

}  // namespace velm
