// A stand-in for the console panels, so that the shell can be run and
// tested on its own: the material lists with their names, the results and
// input areas in their colours with a few plain values, and help pages
// that name themselves.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/screen_panels.h"
#include "app/state.h"
#include "design/tables.h"

namespace velm {

namespace {

// Draws into an array of character cells through fill and put, which take screen rows and columns
// counted from 1; cells() hands that array out for display.
class PlaceholderPanels final : public ScreenPanels {
public:
    void prepare() override {}

    void drawMainScreen() override {
        fill(1, kScreenRows, 1, kScreenColumns, 7, 0);
        const int dielectric = validDielectricRow(app.design.dielectricIndex);
        const int metal = validMetalRow(app.design.metalIndex);
        for (int r = 1; r <= 16; ++r) {
            const bool chosenForm = r == dielectric;
            put(r + 1, 3, pad(tables.dielectric[r].name, 13), chosenForm ? 0 : 15, chosenForm ? 7 : 2);
            const bool chosenMetal = r == metal;
            put(r + 1, 48, pad(tables.metal[r].name, 20), chosenMetal ? 0 : 15, chosenMetal ? 7 : 5);
        }
        // Filled after the lists, so a dielectric name of more than 15 characters, which would
        // reach column 18, is covered there.
        fill(2, 10, 18, 45, 15, 4);
        fill(11, 17, 18, 45, 15, 1);
        char text[64];
        if (app.results.errorCode == 0) {
            // The hex escape ends before H, which is no hex digit. A value of 2.5e-6 is shown as
            // 2.5.
            std::snprintf(text, sizeof text, " Inductance  %10.4g \xE6H", app.results.effectiveInductance * 1e6);
            put(2, 18, text, 15, 4);
            std::snprintf(text, sizeof text, " Q           %10.0f", app.results.qualityFactor);
            put(5, 18, text, 15, 4);
        } else {
            std::snprintf(text, sizeof text, " Error %d", static_cast<int>(app.results.errorCode));
            put(2, 18, text, 15, 4);
        }
        // Parameter p goes to row p + 10, so 1 to 7 land on rows 11 to 17, the second area filled
        // above.
        for (int p = 1; p <= 7; ++p) {
            std::snprintf(text, sizeof text, " Parameter %d %c %12.6g", p, p == app.loop.currentField ? '>' : ' ',
                          static_cast<double>(getParameter(app.design, p)));
            put(p + 10, 18, text, 15, 1);
        }
    }

    void drawHelpPage(int page) override {
        // Starts at row 2, so row 1 keeps what was drawn there.
        fill(2, kScreenRows, 1, kScreenColumns, 7, 0);
        put(2, 2, "Help page " + std::to_string(page), 7, 0);
    }

    const ScreenCells& cells() const override { return cells_; }

private:
    // Blanks up to the width let the background colour cover the whole list column; a longer text
    // is returned uncut.
    static std::string pad(std::string text, std::size_t width) {
        if (text.size() < width) text.resize(width, ' ');
        return text;
    }

    // Both ends of each range are included, and the caller must keep them within the screen.
    void fill(int row1, int row2, int column1, int column2, int fg, int bg) {
        for (int r = row1; r <= row2; ++r)
            for (int c = column1; c <= column2; ++c)
                cells_[(r - 1) * kScreenColumns + (c - 1)] =
                    ScreenCell{' ', static_cast<std::uint8_t>(fg), static_cast<std::uint8_t>(bg)};
    }

    // Text past the last column is dropped; the row must lie within 1 to kScreenRows.
    void put(int row, int column, const std::string& text, int fg, int bg) {
        for (std::size_t i = 0; i < text.size() && column + static_cast<int>(i) <= kScreenColumns; ++i)
            cells_[(row - 1) * kScreenColumns + (column - 1 + static_cast<int>(i))] = ScreenCell{
                static_cast<std::uint8_t>(text[i]), static_cast<std::uint8_t>(fg), static_cast<std::uint8_t>(bg)};
    }

    ScreenCells cells_{};
};

}  // namespace

// Built on the first call and shared by all later ones, so the cells last between calls.
ScreenPanels& placeholderPanels() {
    static PlaceholderPanels instance;
    return instance;
}

}  // namespace velm
