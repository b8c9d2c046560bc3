// A design file and a settings file of any length and content, read as
// start-up reads them, then evaluated and drawn: the picture storage is never
// read or written beyond its end (the sanitizers watch its heap block), a kept
// picture has a length of one of the four window sizes, the settings file
// written back is exactly 36 + imageLength bytes, and every panel draws.
// Input: two bytes of design-file length, the design file, the settings file.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "app/state_files.h"
#include "console/panels.h"
#include "program_tables.h"
#include "platform/memory_files.h"
#include "state/app_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    std::size_t designLength = static_cast<std::size_t>(data[0] | (data[1] << 8)) % 64;
    if (designLength > size - 2) designLength = size - 2;
    velm::MemoryFileSystem files;
    files.files["/d/last.vm"] = std::vector<std::uint8_t>(data + 2, data + 2 + designLength);
    files.files["/d/velm.ini"] = std::vector<std::uint8_t>(data + 2 + designLength, data + size);

    velm::AppState app;
    app.tables = velm::fuzz::programTables();
    if (velm::readDesignFile(files, "/d/last.vm", app.design) != velm::DesignFileOutcome::kDesign) {
        if (designLength == 39) std::abort();
        return 0;
    }
    if (velm::readSettings(files, "/d/velm.ini", app.settings, app.savedCurveImage.data())) {
        const std::int32_t length = app.settings.imageLength;
        if (length != 0 && !velm::isPictureLength(length)) std::abort();
        const auto written = velm::settingsFileBytes(app.settings, app.savedCurveImage.data());
        if (written.size() != velm::kSettingsBlockBytes + static_cast<std::size_t>(length)) std::abort();
    }
    velm::evaluateState(app);
    velm::updateParameterBounds(app.bounds, app.design);
    velm::ConsoleScreen screen;
    app.loop.showFormDetails = true;
    app.loop.showMetalDetails = true;
    velm::drawMainScreen(screen, app);
    return 0;
}
