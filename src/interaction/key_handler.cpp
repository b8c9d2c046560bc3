// Keys of the main screen. Characters that can belong to a number are tested
// first, whatever the state; what is not accepted falls through to the
// commands of an entry in progress (Backspace, "-") or, with no entry, to
// navigation, the material lists, the I and O prefixes and Escape.
#include <string>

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
    explicit KeyHandler(AppState& state) : state_(state) {}

    Changes handle(int code) {
        std::string& entry = state_.loop.entryText;
        const int field = state_.loop.currentField;
        if (code >= '0' && code <= '9') return append(code);
        if (code == kPoint && !holds(entry, '.')) return append(code);
        if (code == kSlash && !holds(entry, '/') && (!entry.empty() || field == kWireDiameter)) return append(code);
        if (code == kEnter) {
            if (entry.empty()) return moveField(1);
            commitEntry(state_);
            return {.redraw = kDesignPanels, .designChanged = true};
        }
        if (!entry.empty()) {
            if (code == kBackspace) return backspace();
            if (code == kMinus && !holds(entry, '-') && field != kWireDiameter) return append(code);
            return {};
        }
        switch (code) {
        case kDown: return moveField(1);
        case kUp: return moveField(-1);
        case kHome: return stepMaterial(MaterialList::kDielectric, -1);
        case kEnd: return stepMaterial(MaterialList::kDielectric, 1);
        case kPageUp: return stepMaterial(MaterialList::kMetal, -1);
        case kPageDown: return stepMaterial(MaterialList::kMetal, 1);
        case kInside:
            if (field == kCoilDiameter) return append(code);
            break;
        case kOutside:
            if (field == kCoilDiameter || field == kCoilLength) return append(code);
            break;
        case kEscape: return {.endProgram = true};
        default: break;
        }
        return {};
    }

private:
    // The character joins the entry, which the line echoes with the "_"
    // cursor after it.
    Changes append(int code) {
        std::string& entry = state_.loop.entryText;
        if (static_cast<int>(entry.size()) >= entryLimit(state_.loop.currentField)) return {};
        entry += static_cast<char>(code);
        return {.redraw = kEntryLine};
    }

    // The last character goes; with none left the stored value reappears.
    Changes backspace() {
        state_.loop.entryText.pop_back();
        return {.redraw = kEntryLine};
    }

    Changes moveField(int step) {
        state_.loop.currentField = steppedField(state_.loop.currentField, step);
        return {.redraw = kAllInputLines | kActionBar};
    }

    Changes stepMaterial(MaterialList list, int step) {
        const CoilDesign& d = state_.design;
        const std::uint8_t current = list == MaterialList::kMetal ? d.metalIndex : d.dielectricIndex;
        return chooseMaterial(state_, list, steppedListRow(current, list, step));
    }

    AppState& state_;
};

}  // namespace

Changes handleKey(AppState& state) { return KeyHandler(state).handle(state.event.keyCode); }

}  // namespace velm
