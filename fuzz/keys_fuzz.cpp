// Arbitrary keystrokes through the key handler from the default design: the
// first byte picks the field, every further byte is a key (0xFF followed by a
// byte is an extended key). Whatever is typed, an entry never holds more than
// its field's limit, every committed value lies within its parameter's
// bounds, and the evaluation and redraw that follow each key return.
#include <cstdint>
#include <cstdlib>

#include "app/state.h"
#include "console/panels.h"
#include "program_tables.h"
#include "design/coil_design.h"
#include "interaction/handlers.h"
#include "interaction/value_entry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    velm::fuzz::buildProgramTablesOnce();
    if (size == 0) return 0;
    velm::resetParameterBounds();
    velm::app = velm::AppState{};
    velm::app.design = velm::defaultDesign();
    velm::app.design.wireByDiameter = data[0] & 0x80 ? 1 : 0;
    velm::app.design.metricUnits = data[0] & 0x40 ? 1 : 0;
    velm::evaluateCurrentDesign();
    velm::updateParameterBounds(velm::app.design);
    velm::app.loop.currentField = 1 + data[0] % 7;
    velm::ConsoleScreen screen;
    velm::drawMainScreen(screen, velm::app, velm::tables);

    for (std::size_t i = 1; i < size && i < 64; ++i) {
        int code = data[i];
        if (code == 0xFF && i + 1 < size) code = -static_cast<int>(data[++i]);
        if (code >= 'a' && code <= 'z') code -= 'a' - 'A';
        if (code == 27 && velm::app.loop.entryText.empty()) continue;  // Escape would end the program
        velm::app.event = velm::InputEvent{};
        velm::app.event.keyCode = code;
        const int field = velm::app.loop.currentField;
        const bool committing = code == 13 && !velm::app.loop.entryText.empty();
        velm::handleKey(screen, velm::app, velm::tables);
        if (static_cast<int>(velm::app.loop.entryText.size()) > velm::entryLimit(velm::app.loop.currentField))
            std::abort();
        // The design starts within its bounds, and a commit either changes
        // nothing or stores a clamped value, so it stays within them.
        if (committing && velm::parameterOutOfBounds(velm::getParameter(velm::app.design, field), field))
            std::abort();
    }
    velm::resetParameterBounds();
    return 0;
}
