#include "interaction/handlers.h"

#include "app/session.h"
#include "app/state.h"
#include "optimize/action_bar.h"
#include "platform/screen_cell.h"

namespace velm {

namespace {

constexpr int kKeyEscape = 27;
constexpr int kBottomRow = 17;  // 0-based mouse row of screen row 18

bool onScreen(const InputEvent& event) {
    return event.mouseRow >= 0 && event.mouseRow < kScreenRows && event.mouseColumn >= 0 &&
           event.mouseColumn < kScreenColumns;
}

}  // namespace

int helpPageAtColumn(int mouseColumn) {
    if (mouseColumn >= 2 && mouseColumn <= 14) return 1;
    if (mouseColumn >= 17 && mouseColumn <= 44) return 2;
    if (mouseColumn >= 47 && mouseColumn <= 66) return 3;
    return 0;
}

unsigned handleKey() {
    const InputEvent& event = app.event;
    if (event.keyCode == kKeyEscape && app.loop.entryText.empty()) return kEndProgram;
    return kHandled;
}

unsigned handleMouse() {
    const InputEvent& event = app.event;
    // A terminal larger than the screen reports cells beside it: they hit nothing.
    if (!onScreen(event)) return kHandled;
    if (event.leftClick && event.mouseRow == kBottomRow) {
        // The action bar runs what it offers; otherwise the click falls to the help pages.
        if (clickActionBar(event.mouseColumn, event.mouseRow)) return kHandled;
        if (const int page = helpPageAtColumn(event.mouseColumn)) {
            showHelpPage(page);
            return kRedrawScreen;
        }
    }
    return kHandled;
}

}  // namespace velm
