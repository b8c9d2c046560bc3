// The input panel: one 28-character line per parameter, a label of 15 or 16
// characters and a value mask, with the optimizing mark, the ">" input
// marker and the wheel's varied digit drawn over it; then the action bar.
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "console/action_bar.h"
#include "console/panels.h"
#include "design/units.h"

namespace velm {

namespace {

using layout::kPanelColumn;
using layout::kPanelLastColumn;

const DisplayMask kFrequencyMask("###.### MHz ");
const DisplayMask kTurnsMask("####.##     ");
const DisplayMask kManyTurnsMask("#######     ");
const DisplayMask kMetricLengthMask("#####.# mm  ");
const DisplayMask kInchLengthMask("###.### \"   ");
const DisplayMask kMetricWireMask("  ###.## mm  ");
const DisplayMask kInchWireMask("   .#### \"   ");
const DisplayMask kMetricStrandMask("####/.### mm ");
const DisplayMask kInchStrandMask("####/.#### \" ");
const DisplayMask kStrandWholeGaugeMask(" ####/##     ");
const DisplayMask kStrandGaugeMask(" ####/##.##  ");
const DisplayMask kWholeGaugeMask("      ##     ");
const DisplayMask kGaugeMask("   ##.##     ");

constexpr const char* kDiameterLabels[4] = {" Coil Diameter  ", " Octagon Diag   ", " Hexagon Diag   ", " Square Diag    "};
constexpr const char* kFormWallLabels[5] = {" Form Wall      ", "   Rods         ", "   Tubes        ", "   Inner Rods   ",
                                            "   Inner Tubes  "};

void appendMasked(std::string& out, const DisplayMask& mask, std::initializer_list<double> values) {
    mask.format(out, std::span<const double>(values.begin(), values.size()));
}

void appendLength(std::string& out, const CoilDesign& d, float metres) {
    const double magnitude = std::fabs(static_cast<double>(metres));
    if (d.metricUnits != 0)
        appendMasked(out, kMetricLengthMask, {static_cast<float>(magnitude * 1000.0)});
    else
        appendMasked(out, kInchLengthMask, {magnitude * kInchesPerMetre});
}

// Gauges below 0 as wire sizes 0, 00, 000...: "00" is gauge -1. A size
// between two of them (or beyond 000000) carries a "+".
std::string zeroGaugeText(float gauge, bool whole) {
    const double q = whole ? std::nearbyint(static_cast<double>(gauge)) : std::ceil(static_cast<double>(gauge));
    const int zeros = q < -5 ? 6 : static_cast<int>(1 - q);
    std::string text(static_cast<std::size_t>(8 - zeros), ' ');
    text.append(static_cast<std::size_t>(zeros), '0');
    text += whole && q >= -5 ? "     " : "+    ";
    return text;
}

std::string wireWord(const CoilDesign& d) {
    if (d.strands < 0) return " Mag" + std::to_string(validMagnetBuild(d.strands));
    return " Wire";
}

// Whether the wire line shows the gauge as a whole number (see
// wireGaugeShownWhole), for the gauge the line shows.
bool gaugeShownWhole(const AppState& state, float gauge) {
    if (state.loop.variedField == kWireDiameter) return state.loop.variedGaugeWhole;
    const double g = gauge;
    return std::fabs(g - std::nearbyint(g)) < 0.005;
}

void appendWireLine(std::string& out, const AppState& state) {
    const CoilDesign& d = state.design;
    const double strands = d.strands;
    if (d.wireByDiameter != 0) {
        const double diameter = d.wireDiameter;
        if (d.strands <= 0) {
            out += wireWord(d) + " Diameter ";
            if (d.metricUnits != 0)
                appendMasked(out, kMetricWireMask, {static_cast<float>(diameter * 1000.0)});
            else
                appendMasked(out, kInchWireMask, {static_cast<float>(diameter * kInchesPerMetre)});
        } else {
            out += " Strands/Diam  ";
            if (d.metricUnits != 0)
                appendMasked(out, kMetricStrandMask, {strands, static_cast<float>(diameter * 1000.0)});
            else
                appendMasked(out, kInchStrandMask, {strands, static_cast<float>(diameter * kInchesPerMetre)});
        }
        return;
    }

    const float gauge = shownWireGauge(d);
    const bool whole = gaugeShownWhole(state, gauge);
    if (d.strands > 0) {
        out += " Strands/Gauge ";
        appendMasked(out, whole ? kStrandWholeGaugeMask : kStrandGaugeMask, {strands, gauge});
    } else {
        out += wireWord(d) + " Gauge    ";
        if (gauge < 0)
            out += zeroGaugeText(gauge, whole);
        else
            appendMasked(out, whole ? kWholeGaugeMask : kGaugeMask, {gauge});
    }
}

// The 28 characters of line p, before any marker is drawn over them.
std::string inputLineText(const AppState& state, int p) {
    const CoilDesign& d = state.design;
    std::string line;
    line.reserve(40);
    switch (p) {
    case kFrequency:
        line = " Frequency      ";
        appendMasked(line, kFrequencyMask, {d.frequency});
        break;
    case kTurns:
        if (d.turns > 0) {
            line = " Turns          ";
            const bool many = boundKey(d.turns) > boundKey(state.bounds.max[kTurns]);
            appendMasked(line, many ? kManyTurnsMask : kTurnsMask, {d.turns});
        } else if (d.metricUnits != 0) {
            line = " Turns/cm       ";
            appendMasked(line, kTurnsMask, {static_cast<float>(-static_cast<double>(d.turns) * 0.01)});
        } else {
            line = " Turns/inch     ";
            appendMasked(line, kTurnsMask, {static_cast<float>(-static_cast<double>(d.turns) * 0.0254)});
        }
        break;
    case kWireDiameter:
        appendWireLine(line, state);
        break;
    case kCoilDiameter:
        line = kDiameterLabels[validFormShape(d.formShape)];
        appendLength(line, d, d.coilDiameter);
        break;
    case kCoilLength:
        line = " Coil Length    ";
        appendLength(line, d, d.coilLength);
        break;
    case kLeadLength:
        line = " Lead Length    ";
        appendLength(line, d, d.leadLength);
        break;
    case kFormWall: {
        const int type = validFormType(d.formType);
        line = kFormWallLabels[type];
        if (type != 0) {
            const int shape = validFormShape(d.formShape);
            const int count = shape != 0 ? 10 - 2 * shape : validRodCount(d.rodCount);
            const std::string digits = std::to_string(count);
            line.replace(1, digits.size(), digits);
        }
        appendLength(line, d, d.formWall);
        break;
    }
    default:
        break;
    }
    return line;
}

// The column of the ">" marker on line p: one further left where a
// four-digit strand count, or the wheel on its eighth digit, reaches column
// 33 of the wire line in diameter form.
int markerColumn(const AppState& state, int p) {
    const CoilDesign& d = state.design;
    const LoopState& loop = state.loop;
    const bool wide = p == kWireDiameter && d.wireByDiameter != 0 &&
                      (d.strands > 999 || (loop.variedField == kWireDiameter && loop.variedDigit == 8));
    return wide ? layout::kMarkerColumn - 1 : layout::kMarkerColumn;
}

// The varied digit: its column, and the run of blanks after it up to the
// number that show as zeros (none when the digit itself is shown). Left of
// the number's first digit the cells are blanks: the digit and every blank
// up to the number then show as zeros. Only cells of the line itself count,
// so a digit position that lies off the line cannot paint zeros across the
// neighbouring list.
struct VariedDigit {
    bool shown = false;
    int column = 0;
    int zeros = 0;  // blanks after the digit that show as zeros
    bool blank = false;  // the digit's own cell was a blank
};

VariedDigit variedDigitOn(const std::string& line, int digit) {
    VariedDigit v;
    v.column = layout::digitColumn(digit);
    if (v.column < kPanelColumn || v.column > kPanelLastColumn) return v;
    v.shown = true;
    auto at = [&](int column) { return line[static_cast<std::size_t>(column - kPanelColumn)]; };
    v.blank = at(v.column) == ' ';
    if (!v.blank) return v;
    for (int column = v.column + 1; column <= kPanelLastColumn && at(column) == ' '; ++column) ++v.zeros;
    return v;
}

// The line's characters with the ">" marker over them, before the varied digit.
std::string markedLine(std::string line, const AppState& state, int p) {
    line.resize(layout::kPanelWidth, ' ');
    if (p == state.loop.currentField) line[static_cast<std::size_t>(markerColumn(state, p) - kPanelColumn)] = '>';
    return line;
}

}  // namespace

float shownWireGauge(const CoilDesign& design) { return static_cast<float>(diameterToGauge(design.wireDiameter)); }

bool wireGaugeShownWhole(const AppState& state) { return gaugeShownWhole(state, shownWireGauge(state.design)); }

std::string shownInputLine(const AppState& state, int p) {
    if (p < 1 || p > 7) return std::string(layout::kPanelWidth, ' ');
    std::string line = markedLine(inputLineText(state, p), state, p);
    if (p != state.loop.variedField) return line;
    const VariedDigit v = variedDigitOn(line, state.loop.variedDigit);
    if (!v.shown || !v.blank) return line;
    for (int k = 0; k <= v.zeros; ++k) line[static_cast<std::size_t>(v.column - kPanelColumn + k)] = '0';
    return line;
}

void drawInputLine(ConsoleScreen& screen, const AppState& state, int p) {
    if (p < 1 || p > 7) return;
    const CoilDesign& d = state.design;
    const LoopState& loop = state.loop;
    const int row = layout::inputRow(p);

    screen.setColor(kInputColours);
    screen.moveCursor(row, kPanelColumn);
    std::string line = inputLineText(state, p);
    screen.printText(line);

    if (p >= kTurns && p <= kCoilLength && loop.optimizeSelected[static_cast<std::size_t>(p - kTurns)]) {
        screen.setColor(kCurrentChoiceColours);
        if (p == kWireDiameter && d.strands > 0) {
            screen.moveCursor(row, layout::kStrandMarkColumn);
            screen.printText(d.wireByDiameter != 0 ? "Diam " : "Gauge");
        } else {
            screen.moveCursor(row, layout::kLabelColumn);
            screen.printText(std::string_view(line).substr(1, layout::kMarkLength));
        }
    }

    if (p == loop.currentField) {
        screen.setColor(kInputMarkerColours);
        screen.moveCursor(row, markerColumn(state, p));
        screen.printText(">");
    }

    if (p != loop.variedField) return;
    // Marks the varied digit in black on yellow; zeros shown for blanks
    // after it stay white on blue.
    const std::string marked = markedLine(std::move(line), state, p);
    const VariedDigit v = variedDigitOn(marked, loop.variedDigit);
    if (!v.shown) return;
    screen.setColor(kVariedDigitColours);
    screen.moveCursor(row, v.column);
    if (!v.blank) {
        screen.printText(std::string(1, marked[static_cast<std::size_t>(v.column - kPanelColumn)]));
        return;
    }
    screen.printText("0");
    screen.setColor(kInputColours);
    screen.printText(std::string(static_cast<std::size_t>(v.zeros), '0'));
}

void drawEntryLine(ConsoleScreen& screen, const AppState& state) {
    const LoopState& loop = state.loop;
    const int field = loop.currentField;
    if (loop.entryText.empty()) {
        drawInputLine(screen, state, field);  // the stored value
        return;
    }
    // The entry, the "_" cursor and blanks over the rest of the value field
    // (as many cells as the longest entry and its cursor take).
    char echo[12];  // the longest entry (11 characters) and its cursor
    const std::size_t cells = static_cast<std::size_t>(entryLimit(field)) + 1;
    const std::size_t typed = loop.entryText.size() < cells ? loop.entryText.size() : cells - 1;
    std::memset(echo, ' ', sizeof echo);
    loop.entryText.copy(echo, typed);
    echo[typed] = '_';
    screen.setColor(kInputColours);
    screen.moveCursor(layout::inputRow(field), entryColumn(state.design, field, 0));
    screen.printText(std::string_view(echo, cells));
}

void drawActionBar(ConsoleScreen& screen, const AppState& state) {
    screen.setColor(kPlainColours);
    screen.moveCursor(layout::kActionBarRow, layout::kActionBarColumn);
    screen.printText(actionBarText(offeredAction(state)));
}

}  // namespace velm
