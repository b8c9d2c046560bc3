// Keys of the main screen. Characters that can belong to a number are tested
// first, whatever the state; what is not accepted falls through to the
// commands of an entry in progress (Backspace, "-") or, with no entry, to
// navigation, the material lists, the I and O prefixes and Escape.
#include <string>

#include "console/panels.h"
#include "interaction/handlers.h"
#include "interaction/value_entry.h"

namespace velm {

namespace {

enum Key : int {
    kBackspace = 8,
    kEnter = 13,
    kEscape = 27,
    kMinus = 45,
    kPoint = 46,
    kSlash = 47,
    kInside = 73,   // "I"
    kOutside = 79,  // "O"
    kHome = -71,
    kUp = -72,
    kPageUp = -73,
    kEnd = -79,
    kDown = -80,
    kPageDown = -81,
};

bool holds(const std::string& text, char c) { return text.find(c) != std::string::npos; }

// Rows 1 to 16 of a list, stepped with wrap-around. A row read from a file
// outside the list starts from its nearest valid row.
std::uint8_t stepRow(int row, int step) {
    row += step;
    if (row < 1) row = 16;
    if (row > 16) row = 1;
    return static_cast<std::uint8_t>(row);
}

std::int32_t stepField(std::int32_t field, int step) {
    field += step;
    if (field < 1) field = 7;
    if (field > 7) field = 1;
    return field;
}

class KeyHandler {
public:
    KeyHandler(ConsoleScreen& screen, AppState& state, const Tables& t) : screen_(screen), state_(state), t_(t) {}

    unsigned handle(int code) {
        std::string& entry = state_.loop.entryText;
        const int field = state_.loop.currentField;
        if (code >= '0' && code <= '9') return append(code);
        if (code == kPoint && !holds(entry, '.')) return append(code);
        if (code == kSlash && !holds(entry, '/') && (!entry.empty() || field == kWireDiameter)) return append(code);
        if (code == kEnter) {
            if (!entry.empty()) {
                commitEntry(state_);
                fullRefresh(screen_, state_, t_);
            } else {
                moveField(1);
            }
            return kHandled;
        }
        if (!entry.empty()) {
            if (code == kBackspace) backspace();
            if (code == kMinus && !holds(entry, '-') && field != kWireDiameter) append(code);
            return kHandled;
        }
        switch (code) {
        case kDown: moveField(1); break;
        case kUp: moveField(-1); break;
        case kHome: stepDielectric(-1); break;
        case kEnd: stepDielectric(1); break;
        case kPageUp: stepMetal(-1); break;
        case kPageDown: stepMetal(1); break;
        case kInside:
            if (field == kCoilDiameter) append(code);
            break;
        case kOutside:
            if (field == kCoilDiameter || field == kCoilLength) append(code);
            break;
        case kEscape: return kEndProgram;
        default: break;
        }
        return kHandled;
    }

private:
    int row() const { return state_.loop.currentField + 10; }

    // Echoes the character in the value field with the "_" cursor after it;
    // the first character also blanks the rest of the shown value.
    unsigned append(int code) {
        std::string& entry = state_.loop.entryText;
        const int field = state_.loop.currentField;
        if (static_cast<int>(entry.size()) >= entryLimit(field)) return kHandled;
        screen_.setColor(kInputColours);
        screen_.moveCursor(row(), echoColumn(state_.design, field, static_cast<int>(entry.size())));
        std::string echo(1, static_cast<char>(code));
        echo += '_';
        if (entry.empty()) echo.append(field == kWireDiameter ? 10 : 6, ' ');
        screen_.printText(echo);
        entry += static_cast<char>(code);
        return kHandled;
    }

    void backspace() {
        std::string& entry = state_.loop.entryText;
        entry.pop_back();
        if (entry.empty()) {
            drawInputLine(screen_, state_, state_.loop.currentField);  // the stored value reappears
            return;
        }
        screen_.setColor(kInputColours);
        screen_.moveCursor(row(), echoColumn(state_.design, state_.loop.currentField, static_cast<int>(entry.size())));
        screen_.printText("_ ");
    }

    void moveField(int step) {
        state_.loop.currentField = stepField(state_.loop.currentField, step);
        drawInputRowsAndBar(screen_, state_, 1);
    }

    void stepDielectric(int step) {
        CoilDesign& d = state_.design;
        d.dielectricIndex = stepRow(validDielectricRow(d.dielectricIndex), step);
        evaluateState(state_, t_);
        drawDielectricList(screen_, state_, t_, 1);
        drawResultsPanel(screen_, state_);
        state_.loop.historyState = 0;
        drawActionBar(screen_, state_);
    }

    void stepMetal(int step) {
        CoilDesign& d = state_.design;
        d.metalIndex = stepRow(validMetalRow(d.metalIndex), step);
        evaluateState(state_, t_);
        drawMetalList(screen_, state_, t_, 1);
        drawResultsPanel(screen_, state_);
        state_.loop.historyState = 0;
        drawActionBar(screen_, state_);
    }

    ConsoleScreen& screen_;
    AppState& state_;
    const Tables& t_;
};

}  // namespace

unsigned handleKey(ConsoleScreen& screen, AppState& state, const Tables& t) {
    return KeyHandler(screen, state, t).handle(state.event.keyCode);
}

unsigned handleKey() { return handleKey(consoleScreen, app, tables); }

}  // namespace velm
