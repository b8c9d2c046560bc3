#include "app/screen_panels.h"
#include "console/panels.h"

namespace velm {

void ConsolePanels::prepare() { resultMasks(); }  // built before the first drawing needs them

void ConsolePanels::draw(const AppState& state, unsigned redraw) { drawPanels(screen_, state, redraw); }

void ConsolePanels::drawHelpPage(int page) { velm::drawHelpPage(screen_, page); }

}  // namespace velm
