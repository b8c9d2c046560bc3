#include "platform/sixel_encoder.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <vector>

namespace velm {

namespace {

void appendNumber(std::string& out, int value) {
    char digits[12];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end);
}

// One colour's row of sixels, the masks of a band for that colour: runs of
// four or more alike are written as a repeat, and the empty sixels at the
// end of the row are left out.
void appendSixelRow(std::string& out, const std::uint8_t* masks, int width) {
    int end = width;
    while (end > 0 && masks[end - 1] == 0) --end;
    for (int x = 0; x < end;) {
        const std::uint8_t m = masks[x];
        int run = 1;
        while (x + run < end && masks[x + run] == m) ++run;
        const char c = static_cast<char>('?' + m);
        if (run >= 4) {
            out += '!';
            appendNumber(out, run);
            out += c;
        } else {
            out.append(static_cast<std::size_t>(run), c);
        }
        x += run;
    }
}

}  // namespace

void appendSixel(int width, int height, std::span<const std::uint8_t> pixels, std::span<const Rgb> palette,
                 std::string& out) {
    const auto w = static_cast<std::size_t>(width);
    if (width <= 0 || height <= 0 || palette.empty() || pixels.size() < w * static_cast<std::size_t>(height)) return;
    const auto last = static_cast<std::uint8_t>(std::min<std::size_t>(palette.size(), 256) - 1);
    const auto count = static_cast<std::ptrdiff_t>(w * static_cast<std::size_t>(height));
    const std::uint8_t used = *std::max_element(pixels.begin(), pixels.begin() + count);
    const std::uint8_t highest = std::min(used, last);

    // Square pixels (aspect 1:1 in the raster attributes), pixels not drawn
    // keep the screen's colour (every pixel is drawn).
    out += "\x1bP0;1;0q\"1;1;";
    appendNumber(out, width);
    out += ';';
    appendNumber(out, height);
    for (int i = 0; i <= highest; ++i) {
        const Rgb c = palette[static_cast<std::size_t>(i)];
        out += '#';
        appendNumber(out, i);
        out += ";2;";
        appendNumber(out, sixelPercent(c.r));
        out += ';';
        appendNumber(out, sixelPercent(c.g));
        out += ';';
        appendNumber(out, sixelPercent(c.b));
    }

    // Per band: the colours present in it, in index order, then for each
    // colour its sixels (bit r set where row r of the band has the colour),
    // found by comparing whole rows against it, which the compiler turns
    // into vector instructions.
    std::vector<std::uint8_t> mask(w);
    std::vector<std::uint8_t> clamped;
    const std::uint8_t* source = pixels.data();
    if (used > last) {
        clamped.assign(pixels.begin(), pixels.begin() + count);
        for (std::uint8_t& c : clamped) c = std::min(c, last);
        source = clamped.data();
    }
    std::array<std::uint8_t, 256> present{};
    for (int top = 0; top < height; top += 6) {
        const int rows = std::min(6, height - top);
        const std::uint8_t* band = source + static_cast<std::size_t>(top) * w;
        for (std::size_t i = 0; i < w * static_cast<std::size_t>(rows); ++i) present[band[i]] = 1;
        bool first = true;
        for (int c = 0; c <= highest; ++c) {
            if (!present[static_cast<std::size_t>(c)]) continue;
            present[static_cast<std::size_t>(c)] = 0;
            const auto colour = static_cast<std::uint8_t>(c);
            std::fill(mask.begin(), mask.end(), std::uint8_t{0});
            for (int r = 0; r < rows; ++r) {
                const std::uint8_t* row = band + static_cast<std::size_t>(r) * w;
                const auto bit = static_cast<std::uint8_t>(1u << r);
                std::uint8_t* m = mask.data();
                for (std::size_t x = 0; x < w; ++x) m[x] |= row[x] == colour ? bit : 0;
            }
            if (!first) out += '$';  // back to the band's left edge
            first = false;
            out += '#';
            appendNumber(out, c);
            appendSixelRow(out, mask.data(), width);
        }
        if (top + 6 < height) out += '-';  // the next band
    }
    out += "\x1b\\";
}

}  // namespace velm
