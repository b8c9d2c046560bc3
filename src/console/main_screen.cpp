// The whole main screen, and the redraw of the parts a change names.
#include <string>
#include <string_view>

#include "console/panels.h"

namespace velm {

void drawTopRow(ConsoleScreen& screen, const AppState& state) {
    screen.setColor(kPlainColours);
    screen.moveCursor(layout::kTopRow, 1);
    screen.printText(std::string(kScreenColumns, ' '));
    if (state.loop.plotNotice == PlotNotice::kNone) return;
    const std::string_view notice =
        state.loop.plotNotice == PlotNotice::kTerminalTooSmall ? kTerminalTooSmallNotice : kNoDisplayNotice;
    screen.moveCursor(layout::kTopRow, 1 + (kScreenColumns - static_cast<int>(notice.size())) / 2);
    screen.printText(notice);
}

void drawPanels(ConsoleScreen& screen, const AppState& state, unsigned redraw) {
    if (redraw == kEntryLine) {  // a typed character: the most frequent redraw by far
        drawEntryLine(screen, state);
        return;
    }
    if (redraw & kWholeScreen) {
        screen.setColor(kPlainColours);
        screen.clear();
        redraw |= kAllInputLines | kActionBar | kResultsPanel | kDielectricList | kMetalList;
        if (state.loop.plotNotice != PlotNotice::kNone) redraw |= kTopRow;
    }
    if (redraw & kAllInputLines)
        for (int p = 1; p <= 7; ++p)
            if (redraw & inputLineRedraw(p)) drawInputLine(screen, state, p);
    if (redraw & kEntryLine) drawEntryLine(screen, state);
    if (redraw & kActionBar) drawActionBar(screen, state);
    if (redraw & kResultsPanel) drawResultsPanel(screen, state);
    if (redraw & kDielectricRows) drawDielectricRows(screen, state);
    if (redraw & kDielectricDetail) drawDielectricDetail(screen, state);
    if (redraw & kMetalRows) drawMetalRows(screen, state);
    if (redraw & kMetalDetail) drawMetalDetail(screen, state);
    if (redraw & kTopRow) drawTopRow(screen, state);
}

void drawMainScreen(ConsoleScreen& screen, const AppState& state) { drawPanels(screen, state, kWholeScreen); }

}  // namespace velm
