// Mouse actions on the main screen. The areas are tested in a fixed order,
// and one event acts in more than one area only where that order lets it:
//   1  results panel: resolution, radiation terms, SRF, the RLC view
//   2  material lists: wheel and clicks choose, right click shows details
//   3  input panel: wheel (digit variation or the ">" marker), clicks on
//      labels (modes, forms), values (the input field) and units (inch/mm)
//   4  input panel: right click marks for the optimizer, middle click
//      selects the digit the wheel varies
//   5  top row (plot) and bottom row (action bar, help pages)
// Positions are screen cells (console/layout.h), one more than the mouse's.
#include <cmath>
#include <string>

#include "console/action_bar.h"
#include "console/layout.h"
#include "interaction/digit_variation.h"
#include "interaction/handlers.h"

namespace velm {

namespace {

// A display choice of the design: every reader takes any nonzero byte as
// set, so a byte from a file other than 0 or 1 must switch off too.
std::uint8_t toggled(std::uint8_t choice) { return choice == 0 ? 1 : 0; }

// The cycle of rod counts of a round form: 2, 3, 4, 6, 8, 2.
std::uint8_t nextRodCount(int count) {
    if (count <= 3) return static_cast<std::uint8_t>(count + 1);
    if (count < 8) return static_cast<std::uint8_t>(count + 2);
    return 2;
}

// The plot's quantity follows the view: the coil's Q, L, R, or the
// model's C, L, R.
PlotKind modelKindOf(PlotKind kind) { return plotKindAt(plotKindIndex(kind) + 3); }
PlotKind coilKindOf(PlotKind kind) { return plotKindAt(plotKindIndex(kind) - 3); }

class MouseHandler {
public:
    MouseHandler(AppState& state, const InteractionActions& actions)
        : state_(state),
          actions_(actions),
          e_(state.event),
          at_(screenCell(state.event.mouseRow, state.event.mouseColumn)) {}

    Changes handle() {
        // A terminal larger than the screen reports cells beside it: they hit nothing.
        if (!onScreen(at_)) return {};
        if (valid() && inResultsPanel(at_, state_.design.strands > 0)) resultsPanel();
        if (inListRows(at_.row)) {
            if (inDielectricColumns(at_.column) && materialList(MaterialList::kDielectric)) return changes_;
            if (inMetalColumns(at_.column) && materialList(MaterialList::kMetal)) return changes_;
        }
        if (inInputPanel(at_)) {
            if (inputPanel()) return changes_;
            selections();
        }
        topAndBottomRows();
        return changes_;
    }

private:
    // Whether the design is valid as it now stands: a change earlier in the
    // same event is evaluated first.
    bool valid() {
        if (changes_.designChanged) {
            evaluateState(state_);
            changes_.designChanged = false;
        }
        return state_.results.errorCode == kValid;
    }

    void designChanged(unsigned redraw) {
        changes_.designChanged = true;
        changes_.redraw |= redraw;
    }

    // Step 1.
    void resultsPanel() {
        LoopState& loop = state_.loop;
        if (e_.rightClick) {
            PlotKind& kind = state_.plot.kind;
            loop.rlcView = !loop.rlcView;
            if (loop.rlcView) {
                // The first RLC view of a run plots the model's resistance.
                if (!loop.rlcViewUsed)
                    kind = PlotKind::kModelResistance;
                else if (!isModelKind(kind))
                    kind = modelKindOf(kind);
                loop.rlcViewUsed = true;
            } else if (isModelKind(kind)) {
                kind = coilKindOf(kind);
            }
            // The model computes the RLC values either way: no evaluation.
            changes_.redraw |= kResultsPanel | kActionBar;
        }
        if (e_.leftClick) {
            SettingsBlock& settings = state_.settings;
            if (at_.row < layout::kQualityRow) {  // the lines above Q
                settings.resultsResolution = static_cast<std::uint8_t>((settings.resultsResolution + 1) % 3);
                changes_.redraw |= kResultsPanel;
            } else if (at_.row == layout::kLossRow) {  // the loss line: 0 -> 3 -> 2 -> 1 -> 0
                CoilDesign& d = state_.design;
                d.radiationMode = static_cast<std::uint8_t>((d.radiationMode - 1) & 3);
                designChanged(kResultsPanel);
            } else if (at_.row == layout::kFrequencyRatioRow) {
                // Any nonzero byte shows the SRF, so a stored 1 must turn off too.
                settings.showSrf = settings.showSrf == 0 ? 0xFF : 0;
                changes_.redraw |= kResultsPanel;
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
            row = layout::listRowAt(at_.row);
        if (row != 0) {
            changes_ |= chooseMaterial(state_, list, row);
            return true;
        }
        if (e_.rightClick) {
            bool& shown = metal ? state_.loop.showMetalDetails : state_.loop.showFormDetails;
            shown = !shown;
            changes_.redraw |= metal ? kMetalDetail : kDielectricDetail;
        }
        return false;
    }

    // Step 3. Returns true when the event is used up.
    bool inputPanel() {
        LoopState& loop = state_.loop;
        const int p = layout::parameterAtRow(at_.row);
        if (e_.wheelStep != 0 && loop.variedField != 0) {
            if (varyDigit(state_, e_.wheelStep)) variedRedraw();
        } else if (e_.wheelStep != 0) {
            // Away from the user moves the ">" marker up.
            loop.currentField = steppedField(loop.currentField, -e_.wheelStep);
            changes_.redraw |= kAllInputLines | kActionBar;
            return true;
        }
        if (!e_.leftClick) return false;

        const int column = at_.column;
        if (between(column, layout::kLabelColumn, layout::kLabelLastColumn)) return labelClick(p);
        if (between(column, layout::kValueColumn, layout::kValueLastColumn)) {
            loop.currentField = p;
            loop.variedField = 0;
            changes_.redraw |= kAllInputLines | kActionBar;
        } else if (between(column, layout::kUnitColumn, layout::kUnitLastColumn)) {
            unitClick(p);
        }
        return false;
    }

    void variedRedraw() {
        const int f = state_.loop.variedField;
        unsigned redraw = inputLineRedraw(f) | kResultsPanel | kActionBar;
        if (f == kFrequency)  // loss tangent and skin depth follow the frequency
            redraw |= kDetailLines;
        else
            state_.history.offer = HistoryOffer::kNone;
        designChanged(redraw);
    }

    bool labelClick(int p) {
        CoilDesign& d = state_.design;
        LoopState& loop = state_.loop;
        const int column = at_.column;
        switch (p) {
        case kTurns:
            // Between a turn count and turns per length, keeping the count.
        {
            // A coil length of 0 (only a design file can hold one) has no
            // turns per length; switching would lose the turn count for good.
            const float switched = turnsInOtherForm(d.turns, d.coilLength);
            if (!std::isfinite(switched)) return false;
            d.turns = switched;
            updateParameterBounds(state_.bounds, d);
            if (loop.variedField == kTurns) loop.variedField = 0;
            changes_.redraw |= inputLineRedraw(kTurns);
            return false;
        }
        case kWireDiameter:
            if (column >= (d.strands > 0 ? layout::kStrandWireModeColumn : layout::kWireModeColumn)) {
                d.wireByDiameter = toggled(d.wireByDiameter);  // "Gauge" or "Diameter"
                if (loop.variedField == kWireDiameter) loop.variedField = 0;
            } else if (column <= layout::kWireWordLastColumn && d.strands <= 0) {
                // "Wire" or "MagN": plain, builds 1 to 4, plain
                d.strands = static_cast<std::int16_t>(d.strands <= -4 ? 0 : d.strands - 1);
                state_.history.offer = HistoryOffer::kNone;
                designChanged(kResultsPanel | kActionBar);
            }
            changes_.redraw |= inputLineRedraw(kWireDiameter);
            return false;
        case kCoilDiameter:  // round, octagon, hexagon, square
            d.formShape = static_cast<std::uint8_t>((d.formShape + 1) % 4);
            formChanged();
            return true;
        case kFormWall:
            if (d.formType != 0 && column == layout::kRodCountColumn) {
                if (validFormShape(d.formShape) == 0) d.rodCount = nextRodCount(validRodCount(d.rodCount));
            } else if (!(d.formType != 0 && column == layout::kRodCountSecondColumn)) {
                // wall, rods, tubes, inner rods, inner tubes
                d.formType = static_cast<std::uint8_t>((d.formType + 1) % 5);
            }
            formChanged();
            return true;
        default:
            return false;
        }
    }

    void formChanged() {
        state_.history.offer = HistoryOffer::kNone;
        designChanged(kDesignPanels);
    }

    void unitClick(int p) {
        CoilDesign& d = state_.design;
        LoopState& loop = state_.loop;
        // The first unit column of a Litz diameter belongs to its wider value.
        const bool wireUnit = p == kWireDiameter && d.wireByDiameter != 0 &&
                              !(d.strands > 0 && at_.column == layout::kStrandUnitColumn);
        if (p < kCoilDiameter && !wireUnit) return;
        d.metricUnits = toggled(d.metricUnits);
        if (loop.variedField >= 4 - (d.wireByDiameter != 0 ? 1 : 0)) loop.variedField = 0;
        changes_.redraw |= kAllInputLines | kActionBar | kResultsPanel | kMetalDetail;
    }

    // Step 4.
    void selections() {
        LoopState& loop = state_.loop;
        const int p = layout::parameterAtRow(at_.row);
        if (e_.rightClick && valid() && between(p, kTurns, kCoilLength)) {
            bool& mark = loop.optimizeSelected[static_cast<std::size_t>(p - kTurns)];
            mark = !mark;
            changes_.redraw |= inputLineRedraw(p) | kActionBar;
        }
        if (e_.middleClick && between(at_.column, layout::kValueColumn, layout::kDigitLastColumn)) selectDigit(p);
    }

    void selectDigit(int p) {
        LoopState& loop = state_.loop;
        const CoilDesign& d = state_.design;
        const int digit = layout::digitAtColumn(at_.column);
        const bool wireGauge = p == kWireDiameter && d.wireByDiameter == 0;
        // The digits of a fractional thick gauge ("0+") are no steps of it.
        if (wireGauge && shownWireGauge(d) < 0 && !wireGaugeShownWhole(state_)) return;
        if (loop.variedField == p && loop.variedDigit == digit) {  // the same digit again ends the variation
            loop.variedField = 0;
            changes_.redraw |= inputLineRedraw(p);
            return;
        }
        const auto cellOf = [](const std::string& line, int column) {
            return line[static_cast<std::size_t>(column - layout::kPanelColumn)];
        };
        const char shown = cellOf(shownInputLine(state_, p), at_.column);
        if (shown < '0' || shown > '9') return;
        const int old = loop.variedField;
        // The gauge keeps the form it has now while the wheel varies it.
        if (old != kWireDiameter) loop.variedGaugeWhole = wireGaugeShownWhole(state_);
        loop.variedField = p;
        loop.variedDigit = digit;
        changes_.redraw |= inputLineRedraw(old) | inputLineRedraw(p);
        if (p == kWireDiameter) {
            loop.variedWirePart = 0;
            const std::string line = shownInputLine(state_, p);
            for (int column = layout::kValueColumn; column <= layout::kUnitColumn; ++column)
                if (cellOf(line, column) == '/') {
                    loop.variedWirePart = at_.column - column;
                    break;
                }
        }
        loop.variationSteps = 0;
        loop.variationStart = getParameter(state_.design, p);
    }

    // Step 5. The top row is empty but for the notice of a plot window that
    // could not be opened, which stays until the next click there.
    void topAndBottomRows() {
        if (!e_.leftClick) return;
        if (at_.row == layout::kTopRow) {
            if (valid() && actions_.runPlot) {
                state_.loop.plotNotice = actions_.runPlot(state_);
                changes_.redraw |= kTopRow;
            }
            return;
        }
        if (at_.row != layout::kBottomRow) return;
        if (onActionBar(at_)) {
            switch (offeredAction(state_)) {
                case BarAction::OptimizeQ:
                case BarAction::OptimizeR:
                    if (actions_.optimize) {
                        actions_.optimize(state_);  // leaves the results current
                        changes_.redraw |= kDesignPanels | kDielectricRows | kMetalRows;
                    }
                    return;
                case BarAction::Undo:
                case BarAction::Redo:
                    if (actions_.undoRedo) {
                        actions_.undoRedo(state_);
                        designChanged(kDesignPanels | kDielectricRows | kMetalRows);
                    }
                    return;
                case BarAction::None: break;
            }
        }
        const int page = helpPageAtColumn(at_.column);
        if (page == 0) return;
        // The whole screen is drawn again after the page: the notice goes.
        state_.loop.plotNotice = PlotNotice::kNone;
        changes_.helpPage = page;
    }

    AppState& state_;
    const InteractionActions& actions_;
    const InputEvent& e_;
    const ScreenPoint at_;
    Changes changes_;
};

}  // namespace

std::int32_t steppedField(std::int32_t field, int step) {
    field += step;
    if (field < 1) field = 7;
    if (field > 7) field = 1;
    return field;
}

int steppedListRow(std::uint8_t row, MaterialList list, int step) {
    int next = (list == MaterialList::kMetal ? validMetalRow(row) : validDielectricRow(row)) + step;
    if (next < 1) next = layout::kListRows;
    if (next > layout::kListRows) next = 1;
    return next;
}

Changes chooseMaterial(AppState& state, MaterialList list, int row) {
    const auto index = static_cast<std::uint8_t>(row);
    const bool metal = list == MaterialList::kMetal;
    if (metal)
        state.design.metalIndex = index;
    else
        state.design.dielectricIndex = index;
    state.history.offer = HistoryOffer::kNone;
    return {.redraw = (metal ? kMetalList : kDielectricList) | kResultsPanel | kActionBar, .designChanged = true};
}

Changes handleMouse(AppState& state, const InteractionActions& actions) {
    return MouseHandler(state, actions).handle();
}

}  // namespace velm
