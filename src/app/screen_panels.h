// What the program shell needs of the console panels: build the fixed
// texts once, draw the whole main screen, draw a help page, and the screen
// model's cells for the text screen to show.
#pragma once

#include "platform/screen_cell.h"

namespace velm {

class ScreenPanels {
public:
    virtual ~ScreenPanels() = default;
    // Start-up, once the tables are final: builds the display masks.
    virtual void prepare() = 0;
    // The main loop's full redraw: clears the screen and draws every panel.
    virtual void drawMainScreen() = 0;
    // Covers rows 2 to 18 with help page 1, 2 or 3.
    virtual void drawHelpPage(int page) = 0;
    virtual const ScreenCells& cells() const = 0;
};

// The console panels drawing into the program's screen model.
ScreenPanels& consolePanels();

}  // namespace velm
