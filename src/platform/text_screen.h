// The console text screen: 69 by 18 character cells, each a code page 437
// byte with a foreground and a background colour 0 to 15. The program draws
// into its own screen model and hands the whole grid over; a backend shows
// it and keeps it shown (a terminal backend repaints after a resize).
#pragma once

#include "platform/screen_cell.h"

namespace velm {

class TextScreen {
public:
    virtual ~TextScreen() = default;

    // Shows the cells. Cells that did not change since the last call need
    // not be written again.
    virtual void present(const ScreenCells& cells) = 0;
};

}  // namespace velm
