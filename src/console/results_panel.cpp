// The results panel: nine 28-character lines on rows 2 to 10, or a two-line
// banner when the design cannot be built. The first three lines choose a
// mask from ResultMasks by the size of the value and the resolution; the
// others have fixed masks.
#include <string>

#include "console/panels.h"
#include "design/units.h"

namespace velm {

namespace {

using layout::kPanelColumn;
constexpr const char* kBlankLine = "                            ";

const DisplayMask kQualityMask(" Q             ########     ");
const DisplayMask kFormLossMask(" Form Loss          ### %   ");
const DisplayMask kLeadLossMask(" Lead Loss          ### %   ");
// Holds 12 characters where the other masks hold 28, because a label of 16 from kRadiationLabels
// is printed before it.
const DisplayMask kRadiationLossMask("    ### %   ");
const DisplayMask kFrequencyRatioMask(" Freq/SRF          #.##     ");
// One mask per decade, chosen by srfMask: as the frequency grows, decimals give way to integer
// places and the unit stays MHz.
const DisplayMask kSrfMasks[4] = {DisplayMask(" SRF              #.### MHz "), DisplayMask(" SRF              ##.## MHz "),
                                  DisplayMask(" SRF              ###.# MHz "), DisplayMask(" SRF              ##### MHz ")};
const DisplayMask kFeetMask(" Wire Length ########.# ft  ");
const DisplayMask kInchesMask(" Wire Length ########.# \"   ");
const DisplayMask kMetresMask(" Wire Length ########.# m   ");
const DisplayMask kCentimetresMask(" Wire Length   ######## cm  ");
const DisplayMask kStrandLimitMask(" Strands/Bundle######## max ");

// Indexed by radiationMode - 1: loop alone, dipole alone, then both. Each label is padded to 16
// characters so that kRadiationLossMask completes the 28 of the panel.
constexpr const char* kRadiationLabels[3] = {" Loop Rad Loss  ", " Dipole Rad Loss", " Radiation Loss "};

// The banner lines by error code 1 to 5; any other code reads as 5.
constexpr const char* kBanners[5][2] = {
    {"            Turns           ", "           Overlap          "},
    {"          Less Than         ", "           2 Turns          "},
    {"        Wire Diameter       ", "        > Coil Radius       "},
    {"       Strand Diameter      ", "        > Skin Depth        "},
    {"             Not            ", "          Inductive         "},
};

// The mask texts of ResultMasks by range 1..14 and resolution 0..2; 0xE6 is
// the micro sign and 0xEA the ohm sign of code page 437.
constexpr const char* kResultMaskTexts[kResultRanges][3] = {
    {"        #### nH  ", "      ####.# nH  ", "     ####.## nH  "},
    {"      ###.## \xE6H  ", "      ##.### \xE6H  ", "     ##.#### \xE6H  "},
    {"      ####.# \xE6H  ", "      ###.## \xE6H  ", "     ###.### \xE6H  "},
    {"        #### \xE6H  ", "      ####.# \xE6H  ", "     ####.## \xE6H  "},
    {" ########.## mH  ", " #######.### mH  ", " ######.#### mH  "},
    {"       #.### pF  ", "      #.#### pF  ", "     #.##### pF  "},
    {"       ##.## pF  ", "      ##.### pF  ", "     ##.#### pF  "},
    {"       ###.# pF  ", "      ###.## pF  ", "     ###.### pF  "},
    {" ########### pF  ", " #########.# pF  ", " ########.## pF  "},
    {"       #.### \xEA   ", "      #.#### \xEA   ", "     #.##### \xEA   "},
    {"       ##.## \xEA   ", "      ##.### \xEA   ", "     ##.#### \xEA   "},
    {"       ###.# \xEA   ", "      ###.## \xEA   ", "     ###.### \xEA   "},
    {"        #### \xEA   ", "      ####.# \xEA   ", "     ####.## \xEA   "},
    {" ########.## k\xEA  ", " #######.### k\xEA  ", " ######.#### k\xEA  "},
};

// A quantity of the first three lines: the range's mask and the value it prints.
struct Ranged {
    // An index from 1 to 14 into ResultMasks::entry. The value beside it must already be scaled to
    // the unit that the mask prints.
    int range;
    double value;
};

// Ranges 1 to 5, tested in rising order so that each test needs just an upper limit. 4.7e-6 H
// fails the first test, passes the second and returns range 2 with the value 4.7 for a microhenry
// mask. Anything from 1 mH up, and a NaN, falls through to millihenries.
Ranged inductanceRange(float henry) {
    if (henry < 1e-6) return {1, henry * 1e9};
    if (henry < 1e-5) return {2, henry * 1e6};
    if (henry < 1e-4) return {3, henry * 1e6};
    if (henry < 1e-3) return {4, henry * 1e6};
    return {5, henry * 1000.0};
}

// Ranges 6 to 9, for a value the caller has already converted to picofarads. The unit never
// changes, just the number of decimals: 47 pF takes range 8, and 100 pF or more takes the
// open-ended range 9.
Ranged capacitanceRange(double picofarad) {
    if (picofarad < 1) return {6, picofarad};
    if (picofarad < 10) return {7, picofarad};
    if (picofarad < 100) return {8, picofarad};
    return {9, picofarad};
}

// Ranges 10 to 14, shared by resistance and reactance. 470 ohms stays in ohms under range 13,
// while 4700 ohms becomes 4.7 under the kilohm mask of range 14.
Ranged ohmRange(float ohm) {
    if (ohm < 1) return {10, ohm};
    if (ohm < 10) return {11, ohm};
    if (ohm < 100) return {12, ohm};
    if (ohm < 1000) return {13, ohm};
    return {14, ohm * 0.001};
}

// Label and mask have to add up to the panel width: 11 characters of label and 17 of mask make 28.
// A shorter label would leave cells of the previous drawing at the right edge. The final
// moveCursor goes back to the panel's left column for the line that follows.
void printRanged(ConsoleScreen& screen, const char* label, Ranged q, int resolution) {
    screen.printText(label);
    screen.printMasked(resultMasks().entry[q.range][resolution], {q.value}, true);
    screen.moveCursor(0, kPanelColumn);
}

void printLine(ConsoleScreen& screen, const DisplayMask& mask, double value) {
    screen.printMasked(mask, {value}, true);
    screen.moveCursor(0, kPanelColumn);
}

// Takes hertz although the masks print MHz, so the caller scales the value itself: 7.1e6 Hz
// selects the second mask and is printed as 7.1 with two decimals.
const DisplayMask& srfMask(double hertz) {
    if (hertz < 1e6) return kSrfMasks[0];
    if (hertz < 1e7) return kSrfMasks[1];
    if (hertz < 1e8) return kSrfMasks[2];
    return kSrfMasks[3];
}

// Row 10 when it holds nothing: black, so that the red block ends a row higher.
void printBlackLastRow(ConsoleScreen& screen) {
    // The black background stays set afterwards, so this has to be the last thing printed in the
    // panel.
    screen.setBackground(kBlack);
    screen.printText(kBlankLine);
}

// The two texts go on rows 5 and 6 and the other rows up to 9 are written as full-width blanks,
// which removes the result lines that stood there before.
void drawBanner(ConsoleScreen& screen, int errorCode) {
    const int code = errorCode >= 1 && errorCode <= 5 ? errorCode : 5;
    for (int row = 2; row <= 9; ++row) {
        const char* text = row == 5 ? kBanners[code - 1][0] : row == 6 ? kBanners[code - 1][1] : kBlankLine;
        screen.printText(text, true);
        screen.moveCursor(0, kPanelColumn);
    }
    printBlackLastRow(screen);
}

// Prints the lines from top to bottom without naming a row, so the order of the calls is the
// layout. Each branch must print exactly one line; an extra or a skipped one would shift all lines
// below it.
void drawResults(ConsoleScreen& screen, const AppState& state) {
    const CoilDesign& d = state.design;
    const CoilResults& r = state.results;
    const bool rlc = state.loop.rlcView;
    // A resolution read from a damaged settings file shows as the finest.
    const int resolution = state.settings.resultsResolution > 2 ? 2 : state.settings.resultsResolution;

    // The first three lines have two readings: the RLC view shows the model's inductance,
    // capacitance and resistance, the other view the effective inductance and the two parts of the
    // input impedance.
    printRanged(screen, rlc ? " L         " : " Inductance", inductanceRange(rlc ? r.modelInductance : r.effectiveInductance),
                resolution);
    if (rlc)
        printRanged(screen, " C         ", capacitanceRange(static_cast<double>(r.modelCapacitance) * 1e12), resolution);
    else
        printRanged(screen, " Reactance ", ohmRange(r.inputImpedance.im), resolution);
    printRanged(screen, rlc ? " R         " : " Resistance", ohmRange(rlc ? r.modelResistance : r.inputImpedance.re),
                resolution);

    printLine(screen, kQualityMask, r.qualityFactor);
    printLine(screen, kFormLossMask, static_cast<float>(formLossPercent(d, r)));
    // Lead loss and radiation loss share one row: with radiation mode 0 the row shows the lead
    // loss, otherwise the radiation loss under the label of the mode.
    if (d.radiationMode == 0) {
        printLine(screen, kLeadLossMask, static_cast<float>(leadLossPercent(d, r)));
    } else {
        // Modes 1, 2 and 3 give labels 0, 1 and 2. A larger byte from a file takes the general
        // label instead of reading past the table.
        const int label = d.radiationMode <= 3 ? d.radiationMode - 1 : 2;
        screen.printText(kRadiationLabels[label]);
        printLine(screen, kRadiationLossMask, static_cast<float>(radiationLossPercent(d, r)));
    }

    if (state.settings.showSrf == 0) {
        printLine(screen, kFrequencyRatioMask, static_cast<float>(frequencyRatio(r)));
    } else {
        const float hertz = static_cast<float>(selfResonantFrequency(r));
        printLine(screen, srfMask(hertz), hertz * 1e-6);
    }

    const float metres = static_cast<float>(wireLength(d, r));
    if (d.metricUnits != 0) {
        // The limit lies where whole centimetres would round up to 100: 0.994 m is shown as 99 cm,
        // and 0.995 m already as 1.0 m.
        if (metres >= 0.995)
            printLine(screen, kMetresMask, metres);
        else
            printLine(screen, kCentimetresMask, static_cast<float>(metres * 100.0));
    } else {
        const double inches = metres * kInchesPerMetre;
        // The same idea with one decimal: from 11.95 inches the display would round to 12.0
        // inches, so the line changes to feet and shows 1.0.
        if (inches >= 11.95)
            printLine(screen, kFeetMask, inches / 12.0);
        else
            printLine(screen, kInchesMask, static_cast<float>(inches));
    }

    // The strand limit applies to Litz wire alone, which is a positive strand count; solid wire
    // (0) and magnet wire (negative) leave the row black.
    if (d.strands > 0)
        screen.printMasked(kStrandLimitMask, {strandsPerBundleLimit(r)});
    else
        printBlackLastRow(screen);
}

}  // namespace

const ResultMasks& resultMasks() {
    // Built once, on the first call of any thread, and constant after.
    static const ResultMasks masks = [] {
        ResultMasks built;
        // The texts count from 0 and the ranges from 1, so the first row of texts, the nanohenry
        // masks, lands in entry[1]. entry[0] keeps its default masks, as no range function returns
        // 0.
        for (int range = 0; range < kResultRanges; ++range)
            for (int res = 0; res < 3; ++res) built.entry[range + 1][res] = DisplayMask(kResultMaskTexts[range][res]);
        return built;
    }();
    return masks;
}

// Sets the colours and the starting cell that both branches rely on. Results and banner each cover
// rows 2 to 10, so switching between them leaves nothing of the other behind.
void drawResultsPanel(ConsoleScreen& screen, const AppState& state) {
    screen.setColor(kResultColours);
    screen.moveCursor(layout::kResultsFirstRow, kPanelColumn);
    if (state.results.errorCode == 0)
        drawResults(screen, state);
    else
        drawBanner(screen, state.results.errorCode);
}

}  // namespace velm
