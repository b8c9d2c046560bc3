// The input panel: one 28-character line per parameter, a label of 15 or 16
// characters and a value mask, with the optimizing mark, the ">" input
// marker and the wheel's varied digit drawn over it; then the action bar.
#include <cmath>
#include <string>

#include "console/action_bar.h"
#include "console/panels.h"

namespace velm {

namespace {

constexpr int kPanelColumn = 18;
constexpr int kPanelLastColumn = 45;
constexpr int kMarkerColumn = 33;
constexpr double kInchesPerMetre = 39.37007874015748;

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

void appendWireLine(std::string& out, AppState& state) {
    const CoilDesign& d = state.design;
    LoopState& loop = state.loop;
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

    const float gauge = static_cast<float>(diameterToGauge(d.wireDiameter));
    loop.shownGauge = gauge;
    if (loop.variedField != kWireDiameter) {
        const double g = gauge;
        loop.gaugeIsWhole = std::fabs(g - std::nearbyint(g)) < 0.005 ? -1 : 0;
    }
    const bool whole = loop.gaugeIsWhole != 0;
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
std::string inputLineText(AppState& state, int p) {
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
            const bool many = boundKey(d.turns) > boundKey(parameterMax[kTurns]);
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

// Marks the varied digit in black on yellow. Left of the number's first
// digit the cells are blanks: the digit and every blank up to the number
// then show as zeros, the digit itself yellow, the rest white on blue.
// Only cells of the line itself are marked, so a digit position that lies
// off the line cannot paint zeros across the neighbouring list.
void markVariedDigit(ConsoleScreen& screen, int row, int digit) {
    int column = 41 - digit;
    if (column < kPanelColumn || column > kPanelLastColumn) return;
    screen.setColor(kVariedDigitColours);
    screen.moveCursor(row, column);
    const std::uint8_t shown = screen.readCell(row, column);
    if (shown != ' ') {
        screen.printText(std::string(1, static_cast<char>(shown)));
        return;
    }
    screen.printText("0");
    screen.setColor(kInputColours);
    for (++column; column <= kPanelLastColumn && screen.readCell(row, column) == ' '; ++column) screen.printText("0");
}

}  // namespace

void drawInputLine(ConsoleScreen& screen, AppState& state, int p) {
    if (p < 1 || p > 7) return;
    const CoilDesign& d = state.design;
    const LoopState& loop = state.loop;
    const int row = p + 10;

    screen.setColor(kInputColours);
    screen.moveCursor(row, kPanelColumn);
    const std::string line = inputLineText(state, p);
    screen.printText(line);

    if (p >= kTurns && p <= kCoilLength && loop.optimizeSelected[p - kTurns] != 0) {
        screen.setColor(kCurrentChoiceColours);
        if (p == kWireDiameter && d.strands > 0) {
            screen.moveCursor(row, 27);
            screen.printText(d.wireByDiameter != 0 ? "Diam " : "Gauge");
        } else {
            screen.moveCursor(row, kPanelColumn + 1);
            screen.printText(std::string_view(line).substr(1, 13));
        }
    }

    if (p == loop.currentField) {
        // A four-digit strand count, or the wheel on its eighth digit, reaches
        // column 33 of the wire line in diameter form.
        const bool wide = p == kWireDiameter && d.wireByDiameter != 0 &&
                          (d.strands > 999 || (loop.variedField == kWireDiameter && loop.variedDigit == 8));
        screen.setColor(kInputMarkerColours);
        screen.moveCursor(row, wide ? kMarkerColumn - 1 : kMarkerColumn);
        screen.printText(">");
    }

    if (p == loop.variedField) markVariedDigit(screen, row, loop.variedDigit);
}

void drawActionBar(ConsoleScreen& screen, const AppState& state) {
    screen.setColor(kPlainColours);
    screen.moveCursor(kActionBarRow, kActionBarColumn);
    screen.printText(actionBarText(offeredAction(state)));
}

void drawInputRowsAndBar(ConsoleScreen& screen, AppState& state, int first) {
    for (int p = first < 1 ? 1 : first; p <= 7; ++p) drawInputLine(screen, state, p);
    drawActionBar(screen, state);
}

void drawInputLine(int p) { drawInputLine(consoleScreen, app, p); }
void drawInputRowsAndBar(int first) { drawInputRowsAndBar(consoleScreen, app, first); }
void drawActionBar() { drawActionBar(consoleScreen, app); }

}  // namespace velm
