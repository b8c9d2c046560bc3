// The window that shows the console: its title and its position on the
// desktop. The position is packed as the program stores it: top edge in the
// high 16 bits, left edge in the low 16 bits, both signed pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/window_position.h"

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

inline int windowLeft(std::int32_t packed) { return unpackWindowPosition(packed).x; }
inline int windowTop(std::int32_t packed) { return unpackWindowPosition(packed).y; }

}  // namespace velm
