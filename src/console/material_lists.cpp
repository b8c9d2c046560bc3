// The dielectric list (left, green) and the metal list (right, magenta),
// each with the detail line on row 18 under it.
#include <string>

#include "console/panels.h"

namespace velm {

namespace {

using layout::kDetailRow;
using layout::kDielectricColumn;
using layout::kMetalColumn;
constexpr double kMilsPerMetre = 39370.07874015748;

const DisplayMask kDielectricDetailMask("#.## #.######");
const DisplayMask kMetalDetailInchMask("###.#% ######.## mil");
const DisplayMask kMetalDetailMetricMask("###.#% ########.# \xE6m");

// Rows 1 to 16 of a list: the design's own row in black on light grey.
template <typename Row>
void drawRows(ConsoleScreen& screen, const Row (&rows)[17], int chosen, int column, ColourPair colours) {
    for (int r = 1; r <= layout::kListRows; ++r) {
        screen.setColor(r == chosen ? kCurrentChoiceColours : colours);
        screen.moveCursor(layout::screenRowOfListRow(r), column);
        screen.printText(rows[r].name);
    }
}

// Positions the detail line under a list; a hidden one is written as blanks
// here and the caller has nothing more to print.
bool startDetailLine(ConsoleScreen& screen, int column, bool shown, const char* blank) {
    screen.moveCursor(kDetailRow, column);
    screen.setColor(kDetailColours);
    if (shown) return true;
    screen.printText(blank);
    return false;
}

}  // namespace

void drawDielectricRows(ConsoleScreen& screen, const AppState& state) {
    const Tables& t = state.tables;
    drawRows(screen, t.dielectric, validDielectricRow(state.design.dielectricIndex), kDielectricColumn,
             kDielectricColours);
}

void drawDielectricDetail(ConsoleScreen& screen, const AppState& state) {
    const CoilDesign& d = state.design;
    const Tables& t = state.tables;
    const int chosen = validDielectricRow(d.dielectricIndex);
    if (!startDetailLine(screen, kDielectricColumn, state.loop.showFormDetails, "             ")) return;
    const float lossTangent = static_cast<float>(lossTangentAt(t, chosen, d.frequency));
    screen.printMasked(kDielectricDetailMask, {t.dielectric[chosen].permittivity, lossTangent});
}

void drawMetalRows(ConsoleScreen& screen, const AppState& state) {
    drawRows(screen, state.tables.metal, validMetalRow(state.design.metalIndex), kMetalColumn, kMetalColours);
}

void drawMetalDetail(ConsoleScreen& screen, const AppState& state) {
    const CoilDesign& d = state.design;
    const Tables& t = state.tables;
    const int chosen = validMetalRow(d.metalIndex);
    if (!startDetailLine(screen, kMetalColumn, state.loop.showMetalDetails, "                    ")) return;
    // Conductivity in percent of annealed copper: 100 x 1.7241e-8 ohm metre / resistivity.
    const float conductivity = static_cast<float>(1.7241e-6 / static_cast<double>(t.metal[chosen].resistivity));
    const double skinDepth = state.results.skinDepth;
    if (d.metricUnits != 0)
        screen.printMasked(kMetalDetailMetricMask, {conductivity, skinDepth * 1000000.0});
    else
        screen.printMasked(kMetalDetailInchMask, {conductivity, skinDepth * kMilsPerMetre});
}

}  // namespace velm
