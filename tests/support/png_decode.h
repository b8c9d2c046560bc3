// PNG files decoded by libpng into RGB bytes, three a pixel, row by row.
// Linux builds only (Debian has no libpng for Windows).
#pragma once

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace velm::test {

inline std::vector<std::uint8_t> decodePngRgb(std::string_view file, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_memory(&image, file.data(), file.size())) << image.message;
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    image.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << image.message;
    return rgb;
}

inline std::vector<std::uint8_t> decodePngRgb(const std::vector<std::uint8_t>& file, int& width, int& height) {
    return decodePngRgb(std::string_view(reinterpret_cast<const char*>(file.data()), file.size()), width, height);
}

}  // namespace velm::test
