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
        case kHome: stepMaterial(MaterialList::kDielectric, -1); break;
        case kEnd: stepMaterial(MaterialList::kDielectric, 1); break;
        case kPageUp: stepMaterial(MaterialList::kMetal, -1); break;
        case kPageDown: stepMaterial(MaterialList::kMetal, 1); break;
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
        state_.loop.currentField = steppedField(state_.loop.currentField, step);
        drawInputRowsAndBar(screen_, state_, 1);
    }

    void stepMaterial(MaterialList list, int step) {
        const CoilDesign& d = state_.design;
        const std::uint8_t current = list == MaterialList::kMetal ? d.metalIndex : d.dielectricIndex;
        chooseMaterial(screen_, state_, t_, list, steppedListRow(current, list, step));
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
