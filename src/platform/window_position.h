// A window's top left corner on the desktop, and the packed form the
// settings block stores for the console and the plot window alike:
// y * 65536 + x in signed 16-bit halves.
#pragma once

#include <cstdint>

namespace velm {

struct WindowPosition {
    int x = 0, y = 0;  // top left corner on the desktop
    friend bool operator==(WindowPosition, WindowPosition) = default;
};

inline std::int32_t packWindowPosition(WindowPosition p) {
    const auto x = static_cast<std::uint16_t>(p.x), y = static_cast<std::uint16_t>(p.y);
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(y) << 16) | x);
}

inline WindowPosition unpackWindowPosition(std::int32_t packed) {
    const auto bits = static_cast<std::uint32_t>(packed);
    return {static_cast<std::int16_t>(bits & 0xFFFF), static_cast<std::int16_t>(bits >> 16)};
}

}  // namespace velm
