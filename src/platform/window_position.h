// A window's top left corner on the desktop, and the packed form the
// settings block stores for the console and the plot window alike:
// y * 65536 + x in signed 16-bit halves; and the clamp that keeps a plot
// window's title bar on the screen.
#pragma once

#include <cstdint>
#include <span>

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

// A rectangle of the desktop in its pixels: a screen, or the part of it
// that windows may take (without the task bars).
struct ScreenArea {
    int x = 0, y = 0, width = 0, height = 0;
};

// A window's title bar as seen from the position that moves the window:
// its top left corner relative to that position (negative where the
// position is the client area's, as SDL's is; 0 where it is the frame's,
// as Windows' is), its width (the frame's) and its height.
struct TitleBar {
    int left = 0, top = 0;
    int width = 0, height = 0;
};

// The position nearest to `wanted` at which the title bar lies whole on
// one of the screens: the one that holds most of it at `wanted`, else the
// one nearest to it. Along a side where the title bar is larger than the
// screen, its left or top edge goes to the screen's. No screens: `wanted`.
// The rest of the window may reach past the screen's edges; the user can
// always take the title bar and drag the window back.
WindowPosition keepTitleBarOnScreen(WindowPosition wanted, const TitleBar& bar, std::span<const ScreenArea> screens);

}  // namespace velm
