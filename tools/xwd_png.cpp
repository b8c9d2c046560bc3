// Reads a window dump in the X window dump format (as written by xwd) and
// either counts the pixels of given colours or writes it as a PNG file.
//
//   xwd_png DUMP.xwd --count RRGGBB...   prints "RRGGBB count" per colour
//   xwd_png DUMP.xwd --png OUT.png
//
// Only true-colour dumps of 24 or 32 bits per pixel are read; the PNG is
// written uncompressed (stored deflate blocks), so no library is needed.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::uint32_t be32(const std::vector<std::uint8_t>& f, std::size_t at) {
    return (std::uint32_t{f[at]} << 24) | (f[at + 1] << 16) | (f[at + 2] << 8) | f[at + 3];
}

struct Image {
    int width = 0, height = 0;
    std::vector<std::uint32_t> rgb;  // 0xRRGGBB
};

int shiftOf(std::uint32_t mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

bool readXwd(const char* path, Image& image) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> f((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (f.size() < 100) return false;
    const std::uint32_t headerSize = be32(f, 0), format = be32(f, 8);
    image.width = static_cast<int>(be32(f, 16));
    image.height = static_cast<int>(be32(f, 20));
    const std::uint32_t byteOrder = be32(f, 28), bitsPerPixel = be32(f, 44), bytesPerLine = be32(f, 48);
    const std::uint32_t redMask = be32(f, 56), greenMask = be32(f, 60), blueMask = be32(f, 64);
    const std::uint32_t colours = be32(f, 76);
    if (format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24)) return false;
    const std::size_t start = headerSize + std::size_t{colours} * 12;
    if (f.size() < start + std::size_t{bytesPerLine} * image.height) return false;
    const int bytes = static_cast<int>(bitsPerPixel / 8);
    image.rgb.resize(static_cast<std::size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = f.data() + start + std::size_t{bytesPerLine} * y + static_cast<std::size_t>(x) * bytes;
            std::uint32_t v = 0;
            for (int b = 0; b < bytes; ++b)
                v |= std::uint32_t{p[b]} << (8 * (byteOrder == 0 ? b : bytes - 1 - b));
            const std::uint32_t r = (v & redMask) >> shiftOf(redMask), g = (v & greenMask) >> shiftOf(greenMask),
                                b = (v & blueMask) >> shiftOf(blueMask);
            image.rgb[static_cast<std::size_t>(y) * image.width + x] = (r << 16) | (g << 8) | b;
        }
    return true;
}

std::array<std::uint32_t, 256> crcTable() {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[n] = c;
    }
    return t;
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

void chunk(std::vector<std::uint8_t>& out, const char* type, const std::vector<std::uint8_t>& data) {
    static const auto table = crcTable();
    put32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t from = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = from; i < out.size(); ++i) c = table[(c ^ out[i]) & 0xFF] ^ (c >> 8);
    put32(out, c ^ 0xFFFFFFFFu);
}

bool writePng(const char* path, const Image& image) {
    std::vector<std::uint8_t> raw;
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);  // no filter
        for (int x = 0; x < image.width; ++x) {
            const std::uint32_t v = image.rgb[static_cast<std::size_t>(y) * image.width + x];
            raw.insert(raw.end(), {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8),
                                   static_cast<std::uint8_t>(v)});
        }
    }
    std::vector<std::uint8_t> z = {0x78, 0x01};
    for (std::size_t at = 0; at < raw.size(); at += 65535) {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        z.push_back(at + n == raw.size() ? 1 : 0);
        z.insert(z.end(), {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                           static_cast<std::uint8_t>(~n), static_cast<std::uint8_t>(~n >> 8)});
        z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at), raw.begin() + static_cast<std::ptrdiff_t>(at + n));
    }
    std::uint32_t a = 1, b = 0;
    for (const std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    put32(z, (b << 16) | a);

    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    put32(header, static_cast<std::uint32_t>(image.width));
    put32(header, static_cast<std::uint32_t>(image.height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return false;
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    Image image;
    if (argc < 3 || !readXwd(argv[1], image)) {
        std::fprintf(stderr, "usage: xwd_png DUMP.xwd --count RRGGBB... | --png OUT.png (true-colour dumps)\n");
        return 2;
    }
    const std::string mode = argv[2];
    if (mode == "--png" && argc == 4) return writePng(argv[3], image) ? 0 : 1;
    if (mode != "--count") return 2;
    for (int i = 3; i < argc; ++i) {
        const auto colour = static_cast<std::uint32_t>(std::strtoul(argv[i], nullptr, 16));
        long n = 0;
        for (const std::uint32_t v : image.rgb) n += v == colour;
        std::printf("%06X %ld\n", colour, n);
    }
    return 0;
}
