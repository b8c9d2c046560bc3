// Mouse actions on the main screen. The areas are tested in a fixed order,
// and one event acts in more than one area only where that order lets it:
//   1  results panel: resolution, radiation terms, SRF, the RLC view
//   2  material lists: wheel and clicks choose, right click shows details
//   3  input panel: wheel (digit variation or the ">" marker), clicks on
//      labels (modes, forms), values (the input field) and units (inch/mm)
//   4  input panel: right click marks for the optimizer, middle click
//      selects the digit the wheel varies
//   5  top row (plot) and bottom row (action bar, help pages)
// Positions are the 0-based mouse cells; screen cells are one more.
#include <cmath>
#include <string>
#include <string_view>

#include "console/panels.h"
#include "interaction/digit_variation.h"
#include "interaction/handlers.h"
#include "console/action_bar.h"
#include "plot/plot_window.h"

namespace velm {

namespace {

constexpr int kTopRow = 0;
constexpr int kBottomRow = 17;
constexpr int kPanelFirstColumn = 17;
constexpr int kPanelLastColumn = 44;
constexpr int kLabelFirstColumn = 18;
constexpr int kLabelLastColumn = 30;
constexpr int kValueFirstColumn = 32;
constexpr int kValueLastColumn = 39;
constexpr int kUnitFirstColumn = 41;
constexpr int kUnitLastColumn = 44;
constexpr int kDigitLastColumn = 42;     // middle clicks reach the second decimal of a strand gauge
constexpr int kDigitOriginColumn = 40;   // digit 1 is the last value column

bool between(int x, int low, int high) { return x >= low && x <= high; }
bool inDielectricList(int column) { return between(column, 2, 14); }
bool inMetalList(int column) { return between(column, 47, 66); }

// Flags are 0 or -1 (all bits set); any other value read as set turns to 0.
std::int32_t notFlag(std::int32_t flag) { return flag == 0 ? -1 : 0; }

// A display choice of the design: every reader takes any nonzero byte as
// set, so a byte from a file other than 0 or 1 must switch off too.
std::uint8_t toggled(std::uint8_t choice) { return choice == 0 ? 1 : 0; }

// The cycle of rod counts of a round form: 2, 3, 4, 6, 8, 2.
std::uint8_t nextRodCount(int count) {
    if (count <= 3) return static_cast<std::uint8_t>(count + 1);
    if (count < 8) return static_cast<std::uint8_t>(count + 2);
    return 2;
}

class MouseHandler {
public:
    MouseHandler(ConsoleScreen& screen, AppState& state, const Tables& t, const InteractionActions& actions)
        : screen_(screen), state_(state), t_(t), actions_(actions), e_(state.event) {}

    unsigned handle() {
        // A terminal larger than the screen reports cells beside it: they hit nothing.
        if (!between(e_.mouseRow, 0, kScreenRows - 1) || !between(e_.mouseColumn, 0, kScreenColumns - 1))
            return kHandled;
        if (valid() && inResultsPanel()) resultsPanel();
        if (between(e_.mouseRow, 1, 16)) {
            if (inDielectricList(e_.mouseColumn) && materialList(MaterialList::kDielectric)) return kHandled;
            if (inMetalList(e_.mouseColumn) && materialList(MaterialList::kMetal)) return kHandled;
        }
        if (between(e_.mouseRow, 10, 16) && between(e_.mouseColumn, kPanelFirstColumn, kPanelLastColumn)) {
            if (inputPanel()) return kHandled;
            selections();
        }
        return topAndBottomRows();
    }

private:
    bool valid() const { return state_.results.errorCode == 0; }

    bool inResultsPanel() const {
        const int lastRow = state_.design.strands > 0 ? 9 : 8;
        return between(e_.mouseRow, 1, lastRow) && between(e_.mouseColumn, kPanelFirstColumn, kPanelLastColumn);
    }

    // Step 1.
    void resultsPanel() {
        LoopState& loop = state_.loop;
        if (e_.rightClick) {
            // The plot's quantity follows the view: 0 to 2 are Q, L, R, 3 to
            // 5 the model's C, L, R.
            std::int32_t& kind = state_.plot.plotKind;
            loop.rlcView = notFlag(loop.rlcView);
            if (loop.rlcView != 0) {
                // The first RLC view of a run plots the model's resistance.
                if (loop.rlcViewUsed == 0)
                    kind = 5;
                else if (kind <= 2)
                    kind += 3;
                loop.rlcViewUsed = -1;
            } else if (kind > 2) {
                kind -= 3;
            }
            // The model computes the RLC values either way: no evaluation.
            drawResultsPanel(screen_, state_);
            drawActionBar(screen_, state_);
        }
        if (e_.leftClick) {
            SettingsBlock& settings = state_.settings;
            switch (e_.mouseRow) {
            case 1:
            case 2:
            case 3:  // the lines above Q
                settings.resultsResolution = static_cast<std::uint8_t>((settings.resultsResolution + 1) % 3);
                drawResultsPanel(screen_, state_);
                break;
            case 6: {  // the loss line: 0 -> 3 -> 2 -> 1 -> 0
                CoilDesign& d = state_.design;
                d.radiationMode = static_cast<std::uint8_t>((d.radiationMode - 1) & 3);
                evaluateState(state_, t_);
                drawResultsPanel(screen_, state_);
                break;
            }
            case 7:
                // Any nonzero byte shows the SRF, so a stored 1 must turn off too.
                settings.showSrf = settings.showSrf == 0 ? 0xFF : 0;
                drawResultsPanel(screen_, state_);
                break;
            default:
                break;
            }
        }
    }

    // Step 2, in a list's columns. Returns true when the event is used up.
    // The wheel comes first: away from the user is the row above.
    bool materialList(MaterialList list) {
        const bool metal = list == MaterialList::kMetal;
        const std::uint8_t current = metal ? state_.design.metalIndex : state_.design.dielectricIndex;
        int row = 0;
        if (e_.wheelStep != 0)
            row = steppedListRow(current, list, -e_.wheelStep);
        else if (e_.leftClick)
            row = e_.mouseRow;
        if (row != 0) {
            chooseMaterial(screen_, state_, t_, list, row);
            return true;
        }
        if (e_.rightClick) {
            std::int32_t& shown = metal ? state_.loop.showMetalDetails : state_.loop.showFormDetails;
            shown = notFlag(shown);
            if (metal)
                drawMetalList(screen_, state_, t_, 17);
            else
                drawDielectricList(screen_, state_, t_, 17);
        }
        return false;
    }

    // Step 3. Returns true when the event is used up.
    bool inputPanel() {
        LoopState& loop = state_.loop;
        const int p = e_.mouseRow - 9;
        if (e_.wheelStep != 0 && loop.variedField != 0) {
            if (varyDigit(state_, e_.wheelStep)) redrawVaried();
        } else if (e_.wheelStep != 0) {
            // Away from the user moves the ">" marker up.
            loop.currentField = steppedField(loop.currentField, -e_.wheelStep);
            drawInputRowsAndBar(screen_, state_, 1);
            return true;
        }
        if (!e_.leftClick) return false;

        const int column = e_.mouseColumn;
        if (between(column, kLabelFirstColumn, kLabelLastColumn)) return labelClick(p);
        if (between(column, kValueFirstColumn, kValueLastColumn)) {
            loop.currentField = p;
            loop.variedField = 0;
            drawInputRowsAndBar(screen_, state_, 1);
        } else if (between(column, kUnitFirstColumn, kUnitLastColumn)) {
            unitClick(p);
        }
        return false;
    }

    void redrawVaried() {
        LoopState& loop = state_.loop;
        const int f = loop.variedField;
        drawInputLine(screen_, state_, f);
        evaluateState(state_, t_);
        drawResultsPanel(screen_, state_);
        if (f == kFrequency) {  // loss tangent and skin depth follow the frequency
            drawDielectricList(screen_, state_, t_, 17);
            drawMetalList(screen_, state_, t_, 17);
        } else {
            loop.historyState = 0;
        }
        drawActionBar(screen_, state_);
    }

    bool labelClick(int p) {
        CoilDesign& d = state_.design;
        LoopState& loop = state_.loop;
        const int column = e_.mouseColumn;
        switch (p) {
        case kTurns: {
            // Between a turn count and turns per length, keeping the count.
            const double turns = d.turns;
            const double length = d.coilLength;
            const auto switched = static_cast<float>(turns >= 0 ? -turns / length : -turns * length);
            // A coil length of 0 (only a design file can hold one) has no
            // turns per length; switching would lose the turn count for good.
            if (!std::isfinite(switched)) return false;
            d.turns = switched;
            updateParameterBounds(d);
            if (loop.variedField == kTurns) loop.variedField = 0;
            drawInputLine(screen_, state_, kTurns);
            return false;
        }
        case kWireDiameter:
            if (column >= (d.strands > 0 ? 26 : 23)) {  // "Gauge" or "Diameter"
                d.wireByDiameter = toggled(d.wireByDiameter);
                if (loop.variedField == kWireDiameter) loop.variedField = 0;
            } else if (column <= 21 && d.strands <= 0) {  // "Wire" or "MagN": plain, builds 1 to 4, plain
                d.strands = static_cast<std::int16_t>(d.strands <= -4 ? 0 : d.strands - 1);
                evaluateState(state_, t_);
                drawResultsPanel(screen_, state_);
                loop.historyState = 0;
                drawActionBar(screen_, state_);
            }
            drawInputLine(screen_, state_, kWireDiameter);
            return false;
        case kCoilDiameter:  // round, octagon, hexagon, square
            d.formShape = static_cast<std::uint8_t>((d.formShape + 1) % 4);
            formChanged();
            return true;
        case kFormWall:
            if (d.formType != 0 && column == 18) {  // the rod count's digit
                if (validFormShape(d.formShape) == 0) d.rodCount = nextRodCount(validRodCount(d.rodCount));
            } else if (!(d.formType != 0 && column == 19)) {  // wall, rods, tubes, inner rods, inner tubes
                d.formType = static_cast<std::uint8_t>((d.formType + 1) % 5);
            }
            formChanged();
            return true;
        default:
            return false;
        }
    }

    void formChanged() {
        state_.loop.historyState = 0;
        fullRefresh(screen_, state_, t_);
    }

    void unitClick(int p) {
        CoilDesign& d = state_.design;
        LoopState& loop = state_.loop;
        // Column 41 of a Litz diameter belongs to its wider value.
        const bool wireUnit = p == kWireDiameter && d.wireByDiameter != 0 && !(d.strands > 0 && e_.mouseColumn == 41);
        if (p < kCoilDiameter && !wireUnit) return;
        d.metricUnits = toggled(d.metricUnits);
        if (loop.variedField >= 4 - (d.wireByDiameter != 0 ? 1 : 0)) loop.variedField = 0;
        drawInputRowsAndBar(screen_, state_, 1);
        drawResultsPanel(screen_, state_);
        drawMetalList(screen_, state_, t_, 17);
    }

    // Step 4.
    void selections() {
        LoopState& loop = state_.loop;
        const int p = e_.mouseRow - 9;
        if (e_.rightClick && valid() && between(p, kTurns, kCoilLength)) {
            std::int8_t& mark = loop.optimizeSelected[p - kTurns];
            mark = static_cast<std::int8_t>(mark == 0 ? -1 : 0);
            drawInputLine(screen_, state_, p);
            drawActionBar(screen_, state_);
        }
        if (e_.middleClick && between(e_.mouseColumn, kValueFirstColumn, kDigitLastColumn)) selectDigit(p);
    }

    void selectDigit(int p) {
        LoopState& loop = state_.loop;
        const CoilDesign& d = state_.design;
        const int row = e_.mouseRow + 1;
        const int d0 = kDigitOriginColumn - e_.mouseColumn;
        // The digits of a fractional thick gauge ("0+") are no steps of it.
        if (p == kWireDiameter && d.wireByDiameter == 0 && loop.shownGauge < 0 && loop.gaugeIsWhole == 0) return;
        if (loop.variedField == p && loop.variedDigit == d0) {  // the same digit again ends the variation
            loop.variedField = 0;
            drawInputLine(screen_, state_, p);
            return;
        }
        const std::uint8_t shown = screen_.readCell(row, e_.mouseColumn + 1);
        if (shown < '0' || shown > '9') return;
        const int old = loop.variedField;
        loop.variedField = p;
        loop.variedDigit = d0;
        if (old != 0) drawInputLine(screen_, state_, old);
        if (p == kWireDiameter) {
            loop.variedWirePart = 0;
            for (int column = kValueFirstColumn; column <= 41; ++column)
                if (screen_.readCell(row, column + 1) == '/') {
                    loop.variedWirePart = e_.mouseColumn - column;
                    break;
                }
        }
        drawInputLine(screen_, state_, p);
        loop.variationSteps = 0;
        loop.variationStart = getParameter(state_.design, p);
    }

    // The top row is empty but for the notice of a plot window that could
    // not be opened, which stays until the next click there.
    void plot() {
        screen_.setColor(kPlainColours);
        screen_.moveCursor(1, 1);
        screen_.printText(std::string(kScreenColumns, ' '));
        if (actions_.runPlot()) return;
        const std::string_view notice = kNoDisplayNotice;
        screen_.moveCursor(1, 1 + (kScreenColumns - static_cast<int>(notice.size())) / 2);
        screen_.printText(notice);
    }

    // Step 5.
    unsigned topAndBottomRows() {
        if (!e_.leftClick) return kHandled;
        if (e_.mouseRow == kTopRow) {
            if (valid() && actions_.runPlot != nullptr) plot();
            return kHandled;
        }
        if (e_.mouseRow != kBottomRow) return kHandled;
        if (onActionBar(e_.mouseColumn, e_.mouseRow)) {
            switch (offeredAction(state_)) {
                case BarAction::OptimizeQ:
                case BarAction::OptimizeR:
                    if (actions_.optimizeDesign != nullptr) actions_.optimizeDesign();
                    return kHandled;
                case BarAction::Undo:
                case BarAction::Redo:
                    if (actions_.undoRedo != nullptr) actions_.undoRedo();
                    return kHandled;
                case BarAction::None: break;
            }
        }
        const int page = helpPageAtColumn(e_.mouseColumn);
        if (page == 0) return kHandled;
        if (actions_.showHelpPage != nullptr) actions_.showHelpPage(page);
        return kRedrawScreen;
    }

    ConsoleScreen& screen_;
    AppState& state_;
    const Tables& t_;
    const InteractionActions& actions_;
    const InputEvent& e_;
};

}  // namespace

int helpPageAtColumn(int mouseColumn) {
    if (inDielectricList(mouseColumn)) return 1;
    if (between(mouseColumn, kPanelFirstColumn, kPanelLastColumn)) return 2;
    if (inMetalList(mouseColumn)) return 3;
    return 0;
}

std::int32_t steppedField(std::int32_t field, int step) {
    field += step;
    if (field < 1) field = 7;
    if (field > 7) field = 1;
    return field;
}

int steppedListRow(std::uint8_t row, MaterialList list, int step) {
    int next = (list == MaterialList::kMetal ? validMetalRow(row) : validDielectricRow(row)) + step;
    if (next < 1) next = 16;
    if (next > 16) next = 1;
    return next;
}

void chooseMaterial(ConsoleScreen& screen, AppState& state, const Tables& t, MaterialList list, int row) {
    const auto index = static_cast<std::uint8_t>(row);
    if (list == MaterialList::kMetal)
        state.design.metalIndex = index;
    else
        state.design.dielectricIndex = index;
    evaluateState(state, t);
    if (list == MaterialList::kMetal)
        drawMetalList(screen, state, t, 1);
    else
        drawDielectricList(screen, state, t, 1);
    drawResultsPanel(screen, state);
    state.loop.historyState = 0;
    drawActionBar(screen, state);
}

void evaluateState(AppState& state, const Tables& t) {
    const ModelContext context{&t, &state.calibration, state.loop.rlcView != 0};
    evaluateCoil(state.design, context, state.results);
}

void fullRefresh(ConsoleScreen& screen, AppState& state, const Tables& t) {
    evaluateState(state, t);
    drawInputRowsAndBar(screen, state, 1);
    drawResultsPanel(screen, state);
    drawDielectricList(screen, state, t, 17);
    drawMetalList(screen, state, t, 17);
}

unsigned handleMouse(ConsoleScreen& screen, AppState& state, const Tables& t, const InteractionActions& actions) {
    return MouseHandler(screen, state, t, actions).handle();
}

unsigned handleMouse() { return handleMouse(consoleScreen, app, tables, interactionActions); }

}  // namespace velm
