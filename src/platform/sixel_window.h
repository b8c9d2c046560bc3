// The graphics window drawn on the terminal: each page put on the screen
// is sent as a sixel image to the top left of the terminal's screen (its top
// left part where the terminal shows no image that large), and
// the keys, clicks and wheel come from the terminal's console input, so
// that the plot window's event loop runs on it unchanged. It opens only on
// a terminal that shows sixel images; the raster has the size asked for.
// Clicks are mapped from character cells to the picture's pixels when the
// terminal reports its pixel size (a click beside the picture is outside
// the window); without it, every cell counts as inside.
#pragma once

#include <optional>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/console_input.h"
#include "platform/graphics_window.h"
#include "platform/terminal_graphics.h"

namespace velm {

class SixelGraphicsWindow final : public GraphicsWindow {
public:
    SixelGraphicsWindow(TerminalGraphics& terminal, ConsoleInput& input) : terminal_(terminal), input_(input) {}

    bool open(int width, int height) override;
    void close() override;
    // Within the terminal's room for pictures as it was last reported (at
    // the opening, or after the screen lost its picture).
    bool showsWhole(int width, int height) const override { return pictureRoom(pixels_, limit_).holds(width, height); }
    void setTitle(std::string_view) override {}  // the terminal keeps the console's title
    // A picture on the terminal has no position of its own: it keeps the
    // one it is given, so that the stored plot window position survives.
    void move(WindowPosition position) override { position_ = position; }
    WindowPosition position() override { return position_; }
    Raster& raster() override { return raster_; }
    void present() override;
    std::optional<std::string> readKey() override;
    WindowMouseReading readMouse() override;
    void pause() override;

    bool isOpen() const { return open_; }
    // The last image sent, for tests and the benchmark.
    const std::string& lastImage() const { return image_; }

private:
    TerminalGraphics& terminal_;
    ConsoleInput& input_;
    Raster raster_;
    bool open_ = false;
    WindowPosition position_{};
    std::optional<TerminalPixelSize> pixels_;
    SixelImageLimit limit_ = kUntoldSixelImageLimit;
    std::vector<std::uint8_t> cropped_;
    std::string image_;
};

}  // namespace velm
