// A sixel frame of the 800 x 600 plot: the picture the terminal is sent
// after every redraw (a wheel turn, a click). The program's own encoder
// against libsixel given the same palette (no quantisation either way);
// and the PNG of the same page.
#include <benchmark/benchmark.h>
#include <sixel.h>

#include <string>
#include <vector>

#include "design/tables.h"
#include "platform/sixel_encoder.h"
#include "plot/plot_picture.h"
#include "plot/png_encoder.h"

namespace {

velm::PlotPicture plotPicture(int grid) {
    velm::Tables tables;
    velm::buildTables(tables);
    velm::padTableNames(tables);
    velm::PlotPictureSettings settings;
    settings.grid = static_cast<std::uint8_t>(grid);
    return velm::renderPlotPicture(velm::defaultDesign(), tables, velm::Calibration{}, settings);
}

void BM_SixelFrameOwnEncoder(benchmark::State& state) {
    const velm::PlotPicture p = plotPicture(static_cast<int>(state.range(0)));
    std::string out;
    for (auto _ : state) {
        out.clear();
        velm::appendSixel(p.width, p.height, p.pixels, p.palette, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
}
BENCHMARK(BM_SixelFrameOwnEncoder)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond);

int collect(char* data, int size, void* priv) {
    static_cast<std::string*>(priv)->append(data, static_cast<std::size_t>(size));
    return size;
}

void BM_SixelFrameLibsixel(benchmark::State& state) {
    velm::PlotPicture p = plotPicture(static_cast<int>(state.range(0)));
    std::vector<unsigned char> palette;
    for (const velm::Rgb& c : p.palette) palette.insert(palette.end(), {c.r, c.g, c.b});
    std::string out;
    sixel_output_t* output = nullptr;
    sixel_dither_t* dither = nullptr;
    if (SIXEL_FAILED(sixel_output_new(&output, collect, &out, nullptr)) ||
        SIXEL_FAILED(sixel_dither_new(&dither, static_cast<int>(p.palette.size()), nullptr))) {
        state.SkipWithError("libsixel could not be set up");
        return;
    }
    sixel_dither_set_palette(dither, palette.data());
    sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
    sixel_output_set_encode_policy(output, SIXEL_ENCODEPOLICY_FAST);
    for (auto _ : state) {
        out.clear();
        if (SIXEL_FAILED(sixel_encode(p.pixels.data(), p.width, p.height, 8, dither, output))) {
            state.SkipWithError("sixel_encode failed");
            break;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(out.size());
    sixel_dither_unref(dither);
    sixel_output_unref(output);
}
BENCHMARK(BM_SixelFrameLibsixel)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond);

// The same page as a PNG file (stb_image_write), what velm plot --png encodes.
void BM_PngFrame(benchmark::State& state) {
    const velm::PlotPicture p = plotPicture(static_cast<int>(state.range(0)));
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::vector<std::uint8_t> png = velm::encodePlotPng(p);
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PngFrame)->Arg(0)->Arg(5)->Unit(benchmark::kMillisecond);

// What a wheel turn costs in the terminal before the bytes are written: the
// sweep and the drawing of the page, then its sixel image.
void BM_SixelFrameDrawnAndEncoded(benchmark::State& state) {
    velm::Tables tables;
    velm::buildTables(tables);
    velm::padTableNames(tables);
    std::string out;
    for (auto _ : state) {
        const velm::PlotPicture p = velm::renderPlotPicture(velm::defaultDesign(), tables, velm::Calibration{}, {});
        out.clear();
        velm::appendSixel(p.width, p.height, p.pixels, p.palette, out);
        benchmark::DoNotOptimize(out.data());
    }
}
BENCHMARK(BM_SixelFrameDrawnAndEncoded)->Unit(benchmark::kMillisecond);

}  // namespace
