#include "app/screen_panels.h"
#include "console/panels.h"

namespace velm {

namespace {

class ConsolePanels final : public ScreenPanels {
public:
    void prepare() override { buildResultMasks(); }
    void drawMainScreen() override { velm::drawMainScreen(); }
    void drawHelpPage(int page) override { velm::drawHelpPage(page); }
    const ScreenCells& cells() const override { return consoleScreen.cells(); }
};

}  // namespace

ScreenPanels& consolePanels() {
    static ConsolePanels instance;
    return instance;
}

}  // namespace velm
