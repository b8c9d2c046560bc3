// The window that shows the console: its title and its position on the
// desktop. The position is packed as the program stores it: top edge in the
// high 16 bits, left edge in the low 16 bits, both signed pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace velm {

class ConsoleWindow {
public:
    virtual ~ConsoleWindow() = default;

    virtual void setTitle(std::string_view title) = 0;
    // Moves the window without resizing it. A backend whose window cannot
    // be placed leaves it where it is.
    virtual void moveTo(std::int32_t packedPosition) = 0;
    // The window's outer top left as last known; nullopt when it cannot be
    // learnt. Never waits for an answer.
    virtual std::optional<std::int32_t> position() = 0;
};

inline std::int32_t packWindowPosition(int left, int top) {
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(top) << 16) |
                                     (static_cast<std::uint32_t>(left) & 0xFFFFu));
}
inline int windowLeft(std::int32_t packed) { return static_cast<std::int16_t>(packed & 0xFFFF); }
inline int windowTop(std::int32_t packed) {
    return static_cast<std::int16_t>((static_cast<std::uint32_t>(packed) >> 16) & 0xFFFF);
}

}  // namespace velm
