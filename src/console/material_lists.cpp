// The dielectric list (left, green) and the metal list (right, magenta),
// each with the detail line on row 18 under it.
#include <string>

#include "console/panels.h"

namespace velm {

namespace {

constexpr int kDielectricColumn = 3;
constexpr int kMetalColumn = 48;
constexpr int kDetailRow = 18;
constexpr double kMilsPerMetre = 39370.07874015748;

const DisplayMask kDielectricDetailMask("#.## #.######");
const DisplayMask kMetalDetailInchMask("###.#% ######.## mil");
const DisplayMask kMetalDetailMetricMask("###.#% ########.# \xE6m");

// Rows first to 16 of a list: the design's own row in black on light grey.
template <typename Row>
void drawRows(ConsoleScreen& screen, const Row (&rows)[17], int chosen, int first, int column, ColourPair colours) {
    for (int r = first < 1 ? 1 : first; r <= 16; ++r) {
        screen.setColor(r == chosen ? kCurrentChoiceColours : colours);
        screen.moveCursor(r + 1, column);
        screen.printText(rows[r].name);
    }
}

// Positions the detail line under a list; a hidden one is written as blanks
// here and the caller has nothing more to print.
bool startDetailLine(ConsoleScreen& screen, int column, std::int32_t shown, const char* blank) {
    screen.moveCursor(kDetailRow, column);
    screen.setColor(kDetailColours);
    if (shown != 0) return true;
    screen.printText(blank);
    return false;
}

}  // namespace

void drawDielectricList(ConsoleScreen& screen, const AppState& state, const Tables& t, int first) {
    if (first > 17) return;
    const CoilDesign& d = state.design;
    const int chosen = validDielectricRow(d.dielectricIndex);
    drawRows(screen, t.dielectric, chosen, first, kDielectricColumn, kDielectricColours);
    if (!startDetailLine(screen, kDielectricColumn, state.loop.showFormDetails, "             ")) return;
    const float lossTangent = static_cast<float>(lossTangentAt(t, chosen, d.frequency));
    screen.printMasked(kDielectricDetailMask, {t.dielectric[chosen].permittivity, lossTangent});
}

void drawMetalList(ConsoleScreen& screen, const AppState& state, const Tables& t, int first) {
    if (first > 17) return;
    const CoilDesign& d = state.design;
    const int chosen = validMetalRow(d.metalIndex);
    drawRows(screen, t.metal, chosen, first, kMetalColumn, kMetalColours);
    if (!startDetailLine(screen, kMetalColumn, state.loop.showMetalDetails, "                    ")) return;
    // Conductivity in percent of annealed copper: 100 x 1.7241e-8 ohm metre / resistivity.
    const float conductivity = static_cast<float>(1.7241e-6 / static_cast<double>(t.metal[chosen].resistivity));
    const double skinDepth = state.results.skinDepth;
    if (d.metricUnits != 0)
        screen.printMasked(kMetalDetailMetricMask, {conductivity, skinDepth * 1000000.0});
    else
        screen.printMasked(kMetalDetailInchMask, {conductivity, skinDepth * kMilsPerMetre});
}

void drawDielectricList(int first) { drawDielectricList(consoleScreen, app, tables, first); }
void drawMetalList(int first) { drawMetalList(consoleScreen, app, tables, first); }

}  // namespace velm
