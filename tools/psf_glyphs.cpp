// Turns an 8-pixel-wide, 16-row PC screen font (PSF version 1 or 2, with its
// Unicode table) into the C++ table of the plot window's glyphs for codes 24
// to 127. Each glyph is 16 bytes, one per row from the top, least
// significant bit = leftmost pixel, which is the order the raster reads.
//
//   psf_glyphs FONT.psf OUTPUT.cpp [CONSOLE_OUTPUT.cpp]
//
// With a third argument it also writes the console's glyphs, for a screen
// drawn in pixels (the page's): all 256 bytes of code page 437, each the
// font's glyph of the byte's Unicode character (platform/cp437.cpp), blank
// where the font has none; the printable ASCII, micro and ohm glyphs are the
// plot's own.
//
// Codes 32 to 125 are the printable ASCII characters, 126 the ohm sign and
// 127 the micro sign; 24 to 31 the arrows and triangles of the old PC
// character set (left blank if the font lacks them). A missing ASCII, ohm or
// micro glyph is an error, so a build never ships a font with holes.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "platform/cp437.h"

namespace {

struct Font {
    std::vector<std::uint8_t> glyphs;          // glyphCount * 16 bytes
    std::map<std::uint32_t, std::size_t> map;  // Unicode code point -> glyph
};

bool fail(const char* message) {
    std::fprintf(stderr, "psf_glyphs: %s\n", message);
    return false;
}

bool readPsf1(const std::vector<std::uint8_t>& f, Font& font) {
    const int mode = f[2];
    const std::size_t height = f[3];
    if (height != 16) return fail("the font is not 16 rows high");
    const std::size_t count = (mode & 1) ? 512 : 256;
    const std::size_t start = 4;
    if (f.size() < start + count * height) return fail("the font file is truncated");
    font.glyphs.assign(f.begin() + start, f.begin() + static_cast<std::ptrdiff_t>(start + count * height));
    if (!(mode & 6)) {  // no table: glyph index is the code
        for (std::size_t i = 0; i < count; ++i) font.map.emplace(static_cast<std::uint32_t>(i), i);
        return true;
    }
    std::size_t p = start + count * height;
    for (std::size_t glyph = 0; glyph < count && p + 1 < f.size(); ++glyph) {
        bool inSequence = false;
        for (; p + 1 < f.size(); p += 2) {
            const std::uint32_t u = f[p] | (f[p + 1] << 8);
            if (u == 0xFFFF) {
                p += 2;
                break;
            }
            if (u == 0xFFFE) inSequence = true;
            if (!inSequence) font.map.emplace(u, glyph);
        }
    }
    return true;
}

std::uint32_t le32(const std::vector<std::uint8_t>& f, std::size_t at) {
    return f[at] | (f[at + 1] << 8) | (f[at + 2] << 16) | (static_cast<std::uint32_t>(f[at + 3]) << 24);
}

bool readPsf2(const std::vector<std::uint8_t>& f, Font& font) {
    if (f.size() < 32) return fail("the font file is truncated");
    const std::uint32_t headerSize = le32(f, 8), flags = le32(f, 12), count = le32(f, 16);
    const std::uint32_t charSize = le32(f, 20), height = le32(f, 24), width = le32(f, 28);
    if (width != 8 || height != 16 || charSize != 16) return fail("the font is not 8 by 16 pixels");
    if (f.size() < headerSize + std::size_t{count} * charSize) return fail("the font file is truncated");
    font.glyphs.assign(f.begin() + headerSize, f.begin() + headerSize + std::size_t{count} * charSize);
    if (!(flags & 1)) {
        for (std::uint32_t i = 0; i < count; ++i) font.map.emplace(i, i);
        return true;
    }
    std::size_t p = headerSize + std::size_t{count} * charSize;
    for (std::size_t glyph = 0; glyph < count && p < f.size(); ++glyph) {
        bool inSequence = false;
        while (p < f.size() && f[p] != 0xFF) {
            if (f[p] == 0xFE) {
                inSequence = true;
                ++p;
                continue;
            }
            // One UTF-8 sequence.
            std::uint32_t u = f[p];
            int more = u >= 0xF0 ? 3 : u >= 0xE0 ? 2 : u >= 0xC0 ? 1 : 0;
            u &= more == 3 ? 0x07 : more == 2 ? 0x0F : more == 1 ? 0x1F : 0x7F;
            ++p;
            for (; more > 0 && p < f.size(); --more, ++p) u = (u << 6) | (f[p] & 0x3F);
            if (!inSequence) font.map.emplace(u, glyph);
        }
        ++p;  // the 0xFF that ends this glyph's entry
    }
    return true;
}

std::uint8_t reverseBits(std::uint8_t b) {
    std::uint8_t r = 0;
    for (int i = 0; i < 8; ++i)
        if (b & (1u << i)) r |= static_cast<std::uint8_t>(0x80u >> i);
    return r;
}

void writeGlyph(std::FILE* out, const Font& font, std::map<std::uint32_t, std::size_t>::const_iterator it) {
    std::fprintf(out, "    {");
    for (int row = 0; row < 16; ++row) {
        const std::uint8_t b = it == font.map.end() ? 0 : reverseBits(font.glyphs[it->second * 16 + row]);
        std::fprintf(out, "0x%02X%s", b, row < 15 ? ", " : "");
    }
    std::fprintf(out, "},");
}

// kConsoleGlyphs[256][16]: code page 437 byte by byte; the micro and ohm
// signs fall back on the Greek letters as the plot's glyphs do.
int writeConsoleGlyphs(const Font& font, const char* path) {
    std::FILE* out = std::fopen(path, "w");
    if (!out) return fail("cannot write the console output"), 1;
    std::fprintf(out, "// Generated by psf_glyphs from a console font; do not edit.\n"
                      "#include <cstdint>\n\nnamespace velm {\n\n"
                      "extern const std::uint8_t kConsoleGlyphs[256][16];\n"
                      "const std::uint8_t kConsoleGlyphs[256][16] = {\n");
    for (unsigned byte = 0; byte < 256; ++byte) {
        const std::uint32_t code = byte == 0 ? 0x20 : static_cast<std::uint32_t>(velm::cp437ToUnicode(static_cast<unsigned char>(byte)));
        auto it = font.map.find(code);
        if (it == font.map.end() && code == 0x00B5) it = font.map.find(0x03BC);
        if (it == font.map.end() && code == 0x03A9) it = font.map.find(0x2126);
        writeGlyph(out, font, it);
        std::fprintf(out, "  // %u\n", byte);
    }
    std::fprintf(out, "};\n\n}  // namespace velm\n");
    return std::fclose(out) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: psf_glyphs FONT.psf OUTPUT.cpp [CONSOLE_OUTPUT.cpp]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::vector<std::uint8_t> f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Font font;
    bool ok = false;
    if (f.size() >= 4 && f[0] == 0x36 && f[1] == 0x04)
        ok = readPsf1(f, font);
    else if (f.size() >= 4 && f[0] == 0x72 && f[1] == 0xB5 && f[2] == 0x4A && f[3] == 0x86)
        ok = readPsf2(f, font);
    else
        fail("not a PSF font");
    if (!ok) return 1;

    // Code points per character code 24..127; the second choice is tried when
    // the font lacks the first.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> wanted = {
        {0x2191, 0x2191}, {0x2193, 0x2193}, {0x2192, 0x2192}, {0x2190, 0x2190},
        {0x221F, 0x2514}, {0x2194, 0x2194}, {0x25B2, 0x25B4}, {0x25BC, 0x25BE},
    };
    for (std::uint32_t c = 32; c <= 125; ++c) wanted.push_back({c, c});
    wanted.push_back({0x03A9, 0x2126});  // ohm
    wanted.push_back({0x00B5, 0x03BC});  // micro

    std::FILE* out = std::fopen(argv[2], "w");
    if (!out) return fail("cannot write the output"), 1;
    std::fprintf(out, "// Generated by psf_glyphs from a console font; do not edit.\n"
                      "#include <cstdint>\n\nnamespace velm {\n\n"
                      "extern const std::uint8_t kPlotGlyphs[104][16];\n"
                      "const std::uint8_t kPlotGlyphs[104][16] = {\n");
    for (std::size_t code = 24; code <= 127; ++code) {
        const auto [first, second] = wanted[code - 24];
        auto it = font.map.find(first);
        if (it == font.map.end()) it = font.map.find(second);
        if (it == font.map.end() && code >= 32) {
            std::fclose(out);
            std::remove(argv[2]);
            std::fprintf(stderr, "psf_glyphs: the font has no glyph for U+%04X\n", first);
            return 1;
        }
        std::fprintf(out, "    {");
        for (int row = 0; row < 16; ++row) {
            const std::uint8_t b = it == font.map.end() ? 0 : reverseBits(font.glyphs[it->second * 16 + row]);
            std::fprintf(out, "0x%02X%s", b, row < 15 ? ", " : "");
        }
        std::fprintf(out, "},  // %zu\n", code);
    }
    std::fprintf(out, "};\n\n}  // namespace velm\n");
    if (std::fclose(out) != 0) return 1;
    return argc == 4 ? writeConsoleGlyphs(font, argv[3]) : 0;
}
