#include "platform/window_position.h"

#include <algorithm>

namespace velm {

namespace {

long long overlap(int a, int aLength, int b, int bLength) {
    return std::max(0LL, static_cast<long long>(std::min(a + aLength, b + bLength)) - std::max(a, b));
}

// How far apart two intervals are; 0 where they meet.
long long gap(int a, int aLength, int b, int bLength) {
    if (a + aLength <= b) return static_cast<long long>(b) - (a + aLength);
    if (b + bLength <= a) return static_cast<long long>(a) - (b + bLength);
    return 0;
}

// The start of an interval of `length` at `wanted`, moved into the screen's.
int within(int wanted, int length, int start, int screenLength) {
    if (length >= screenLength) return start;
    return std::clamp(wanted, start, start + screenLength - length);
}

}  // namespace

WindowPosition keepTitleBarOnScreen(WindowPosition wanted, const TitleBar& bar, std::span<const ScreenArea> screens) {
    const int x = wanted.x + bar.left, y = wanted.y + bar.top;
    const ScreenArea* best = nullptr;
    long long bestShared = 0, bestDistance = 0;
    for (const ScreenArea& s : screens) {
        if (s.width <= 0 || s.height <= 0) continue;
        const long long shared = overlap(x, bar.width, s.x, s.width) * overlap(y, bar.height, s.y, s.height);
        const long long dx = gap(x, bar.width, s.x, s.width), dy = gap(y, bar.height, s.y, s.height);
        const long long distance = dx * dx + dy * dy;
        if (!best || shared > bestShared || (shared == 0 && bestShared == 0 && distance < bestDistance)) {
            best = &s;
            bestShared = shared;
            bestDistance = distance;
        }
    }
    if (!best) return wanted;
    return {within(x, bar.width, best->x, best->width) - bar.left,
            within(y, bar.height, best->y, best->height) - bar.top};
}

}  // namespace velm
