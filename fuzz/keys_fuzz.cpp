// Arbitrary keystrokes through the key handler from the default design: the
// first byte picks the field, every further byte is a key (0xFF followed by a
// byte is an extended key). Whatever is typed, an entry never holds more than
// its field's limit, every committed value lies within its parameter's
// bounds, and the evaluation and redraw that follow each key return.
#include <cstdint>
#include <cstdlib>

#include "console/panels.h"
#include "program_tables.h"
#include "design/coil_design.h"
#include "interaction/handlers.h"
#include "interaction/value_entry.h"
#include "state/app_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    velm::AppState app;
    app.tables = velm::fuzz::programTables();
    app.design = velm::defaultDesign();
    app.design.wireByDiameter = data[0] & 0x80 ? 1 : 0;
    app.design.metricUnits = data[0] & 0x40 ? 1 : 0;
    velm::evaluateState(app);
    velm::updateParameterBounds(app.bounds, app.design);
    app.loop.currentField = 1 + data[0] % 7;
    velm::ConsoleScreen screen;
    velm::drawMainScreen(screen, app);

    for (std::size_t i = 1; i < size && i < 64; ++i) {
        int code = data[i];
        if (code == 0xFF && i + 1 < size) code = -static_cast<int>(data[++i]);
        if (code >= 'a' && code <= 'z') code -= 'a' - 'A';
        if (code == 27 && app.loop.entryText.empty()) continue;  // Escape would end the program
        app.event = velm::InputEvent{};
        app.event.keyCode = code;
        const int field = app.loop.currentField;
        const bool committing = code == 13 && !app.loop.entryText.empty();
        const velm::Changes changes = velm::handleKey(app);
        velm::evaluateChanged(app, changes);
        velm::drawPanels(screen, app, changes.redraw);
        if (static_cast<int>(app.loop.entryText.size()) > velm::entryLimit(app.loop.currentField)) std::abort();
        // The design starts within its bounds, and a commit either changes
        // nothing or stores a clamped value, so it stays within them.
        if (committing && velm::parameterOutOfBounds(app.bounds, velm::getParameter(app.design, field), field))
            std::abort();
    }
    return 0;
}
