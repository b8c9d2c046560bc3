// The three help pages: 17 lines each, at most 68 characters, shown one to a
// screen row from row 2 behind one leading space and padded to 69 columns.
#include <string>

#include "console/panels.h"

namespace velm {

namespace {

// Holds the help text as a fixed table and offers two ways to read it: one line as a C string, or
// a whole page painted on the console screen. Both take page numbers from 1, check the range
// themselves and index the table directly, so neither relies on the other. There is no state
// beyond the constant table; a page's look depends only on its strings and on the padding added
// while drawing.
constexpr int kPages = 3;

constexpr const char* kHelpPages[kPages][kHelpPageLines] = {
    // 1: form materials
    {
        "Coil form relative permittivity (dielectric constant) affects self-",
        "capacitance. Loss tangent (dissipation factor) affects Q. Velm uses",
        "a single permittivity value. It interpolates loss tangent values at",
        "two frequencies. Right-click on green to display permittivity and",
        "loss tangent. See Customize.txt to replace dielectrics.",
        "",
        "Styrofoam is type 103.7. Polypropene is polypropylene. HDPE is high",
        "density polyethylene. PLA is polylactic acid (clear). Plexiglas is",
        "acrylic. Lexan is a polycarbonate. ABS is acrylonitrile butadiene",
        "styrene. PVC is polyvinylchloride (rigid). PETE is polyethylene",
        "terephthalate. Delrin is type 527UV NC010. Steatite is type 410.",
        "Fiberglass is FR-4. Phenolic is paper-reinforced NEMA grade XXX.",
        "",
        "Click on Form Wall for wire-embedding dielectric rods (e.g., Air",
        "Dux), for slotted tubes, or for rods or tubes inside the coil that",
        "support the wire. Click on their number if the coil is round.",
        "",
    },
    // 2: results and entry
    {
        "Results are for the coil inductance in parallel with its self-",
        "capacitance through radial leads. Click above Q to set resolution.",
        "Click on Lead Loss to display radiation loss and include it in Q.",
        "Freq/SRF is the ratio of frequency to the coil+leads self-resonant",
        "frequency. Click on it for SRF. Right-click on red for an RLC model",
        "useful for wideband circuit or antenna analysis. Strands/Bundle is",
        "a conservative limit for the innermost Litz bundle.",
        "",
        "Coil dimensions are from wire center to wire center. Enter inside",
        "diameter by first typing I. For outside diameter or length, type O.",
        "At Wire Gauge enter 330/46 for 330 strands of #46 Litz. Click on",
        "Turns for turns/inch, Wire for magnet wire, Gauge for diameter,",
        "Coil Diameter for polygon diagonal, Form Wall for options, and \"",
        "for mm. Wheel-click on a digit to vary it with the mouse wheel. Any",
        "change zeros undisplayed digits. Right-click on multiple parameters",
        "then click on Optimize. Click above the panels to plot.",
        "",
    },
    // 3: metals
    {
        "Wire conductivity affects Q and skin depth. The skin effect reduces",
        "current in the wire interior, which raises RF resistance. Litz wire",
        "uses many insulated strands of thin wire to mitigate the effect.",
        "",
        "HTW copper is high tensile strength wire and XHTW is extra high.",
        "Right-click on purple to display IACS conductivity and skin depth.",
        "See Customize.txt to replace metals. Enter 00 or 2/0 for gauge 00.",
        "Lead length is for one of two identical leads. Leads use coil wire.",
        "Litz model assumes 30 \xE6m outer insulation and single-film strand",
        "insulation. Litz RF resistance accuracy requires strand diameter",
        "less than skin depth, five sub-bundles maximum at any bundle stage,",
        "and limited strand count in the innermost bundle.",
        "",
        "When a coil couples to an object, it may act as a shorted turn if",
        "metallic, a permeable core if ferromagnetic, or a dielectric if",
        "nonconductive. Velm accounts for none of these effects.",
        "",
    },
};

}  // namespace

const char* helpPageLine(int page, int line) {
    if (page < 1 || page > kPages || line < 1 || line > kHelpPageLines) return "";
    return kHelpPages[page - 1][line - 1];
}

// An unknown page, such as the 0 that helpPageAtColumn gives between the panels, returns before
// the colour is set and leaves the screen untouched. Otherwise each row is rebuilt at full width,
// so its blanks overwrite what stood there. The resize also cuts: a 68-character line plus the
// leading space just fits 69 columns, and a longer one would lose its end.
void drawHelpPage(ConsoleScreen& screen, int page) {
    if (page < 1 || page > kPages) return;
    screen.setColor(kPlainColours);
    std::string row;
    for (int line = 1; line <= kHelpPageLines; ++line) {
        row.assign(1, ' ');
        row += kHelpPages[page - 1][line - 1];
        row.resize(kScreenColumns, ' ');
        screen.moveCursor(layout::kHelpFirstRow + line - 1, 1);
        screen.printText(row);
    }
}

}  // namespace velm
