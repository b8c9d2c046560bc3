// The clamp that keeps a plot window's title bar on the screen, for the
// frame positions of Windows and the client positions of SDL, on one screen
// and on two.
#include <gtest/gtest.h>

#include <vector>

#include "platform/window_position.h"

namespace velm {
namespace {

TEST(TitleBarOnScreen, MovesTheTitleBarOntoTheNearestScreenAndNoFurther) {
    const std::vector<ScreenArea> one{{0, 0, 1280, 1024}};
    // Windows: the frame's corner, a 1024 x 768 client area in a frame 8
    // wider on each side with a 31-pixel title bar above it.
    const TitleBar frame{0, 0, 1040, 31};
    // SDL on X: the client area's corner; the window manager's frame reaches
    // 4 left of it and 24 above.
    const TitleBar client{-4, -24, 1032, 24};
    struct Case {
        WindowPosition wanted;
        TitleBar bar;
        std::vector<ScreenArea> screens;
        WindowPosition expected;
    };
    const Case cases[] = {
        {{100, 80}, frame, one, {100, 80}},      // on the screen: where asked
        {{-109, -62}, frame, one, {0, 0}},       // grown from the default place
        {{0, 0}, frame, one, {0, 0}},
        {{-1, 0}, frame, one, {0, 0}},
        {{240, 0}, frame, one, {240, 0}},        // its right end on the right edge
        {{241, 500}, frame, one, {240, 500}},    // the close box would leave the screen
        {{100, 993}, frame, one, {100, 993}},    // the rest of the window below the edge
        {{100, 994}, frame, one, {100, 993}},    // but the title bar stays whole
        {{3000, -5000}, frame, one, {240, 0}},
        {{-109, -62}, client, one, {4, 24}},
        {{4, 24}, client, one, {4, 24}},
        {{200, 1010}, client, one, {200, 1010}},
        {{200, 1030}, client, one, {200, 1024}},
        {{300, 100}, client, one, {252, 100}},
        {{-100, 30}, frame, {{0, 0, 800, 600}}, {0, 30}},  // wider than the screen: at its left edge
        // Two screens side by side: the one holding most of the title bar.
        {{1200, 10}, frame, {{0, 0, 1280, 1024}, {1280, 0, 1920, 1080}}, {1280, 10}},
        {{500, 10}, frame, {{0, 0, 1280, 1024}, {1280, 0, 1920, 1080}}, {240, 10}},
        {{2000, 1070}, frame, {{0, 0, 1280, 1024}, {1280, 0, 1920, 1080}}, {2000, 1049}},
        // A screen left of the first one, at negative coordinates.
        {{-2000, -40}, frame, {{0, 0, 1280, 1024}, {-1920, 0, 1920, 1080}}, {-1920, 0}},
        {{-109, -62}, frame, {}, {-109, -62}},  // no screens known: as asked
    };
    for (const Case& c : cases) {
        const WindowPosition got = keepTitleBarOnScreen(c.wanted, c.bar, c.screens);
        EXPECT_EQ(got, c.expected) << c.wanted.x << ", " << c.wanted.y << " gave " << got.x << ", " << got.y;
    }
}

}  // namespace
}  // namespace velm
