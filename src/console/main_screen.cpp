// The whole main screen, as the main loop draws it at the start and after a
// help page.
#include "console/panels.h"

namespace velm {

void drawMainScreen(ConsoleScreen& screen, AppState& state, const Tables& t) {
    screen.setColor(kPlainColours);
    screen.clear();
    drawInputRowsAndBar(screen, state, 1);
    drawResultsPanel(screen, state);
    drawDielectricList(screen, state, t, 1);
    drawMetalList(screen, state, t, 1);
}

void drawMainScreen() { drawMainScreen(consoleScreen, app, tables); }

}  // namespace velm
