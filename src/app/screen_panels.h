// What the program shell needs of the console panels: prepare once, draw
// what a change names, draw a help page, and the screen model's cells for
// the text screen to show.
#pragma once

#include "console/console_screen.h"
#include "platform/screen_cell.h"
#include "state/app_state.h"

namespace velm {

class ScreenPanels {
public:
    virtual ~ScreenPanels() = default;
    // Start-up, once the tables are final.
    virtual void prepare() = 0;
    // The parts of the main screen redraw names (console/panels.h);
    // kWholeScreen clears it and draws every panel.
    virtual void draw(const AppState& state, unsigned redraw) = 0;
    // Covers rows 2 to 18 with help page 1, 2 or 3.
    virtual void drawHelpPage(int page) = 0;
    virtual const ScreenCells& cells() const = 0;
};

// The console panels drawing into a screen model of their own.
class ConsolePanels final : public ScreenPanels {
public:
    void prepare() override;
    void draw(const AppState& state, unsigned redraw) override;
    void drawHelpPage(int page) override;
    const ScreenCells& cells() const override { return screen_.cells(); }
    const ConsoleScreen& screen() const { return screen_; }

private:
    ConsoleScreen screen_;
};

}  // namespace velm
