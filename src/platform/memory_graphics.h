// A graphics window in memory: the raster can be read pixel by pixel, and the
// input is a script of keys, mouse readings and actions consumed one per
// poll. When the script runs out the window reports its close button, so a
// scripted session always ends.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/graphics_window.h"

namespace velm {

class MemoryGraphicsWindow : public GraphicsWindow {
public:
    using Action = std::function<void(MemoryGraphicsWindow&)>;

    // Script.
    void pushKey(std::string text) { script_.emplace_back(Keys{std::move(text)}); }
    // Keys typed faster than the program reads them: they wait together.
    void pushTypedAhead(std::vector<std::string> keys) { script_.emplace_back(std::move(keys)); }
    // The reading the next mouse poll returns (and later ones, until the next).
    void pushMouse(WindowMouseReading reading) { script_.emplace_back(reading); }
    // Runs when the script reaches it, at the start of a poll.
    void pushAction(Action action) { script_.emplace_back(std::move(action)); }
    // Button up, then down (a press), then up again.
    void pushClick(unsigned button);
    // One wheel notch in direction +1 or -1.
    void pushWheel(int direction) { pushMouseChange(direction, 0, true); }
    // A poll on which nothing happens.
    void pushIdle() { pushMouseChange(0, 0, false); }
    bool scriptDone() const { return script_.empty(); }

    // Fails every open, as on a machine without a graphics display.
    void setDisplayAvailable(bool available) { displayAvailable_ = available; }
    // Where the window system puts a window that is not moved.
    void setPlacement(WindowPosition position) { placement_ = position; }
    // The desktop's screens, and the height of a title bar as wide as the
    // window at the top of it (the position is its corner): moves keep the
    // title bar on them, as the real windows do. Without screens a move
    // goes where it is asked to.
    void setScreens(std::vector<ScreenArea> screens, int titleHeight) {
        screens_ = std::move(screens);
        titleHeight_ = titleHeight;
    }

    // What happened.
    bool isOpen() const { return open_; }
    int openCount() const { return openCount_; }
    const std::vector<std::pair<int, int>>& openedSizes() const { return sizes_; }
    const std::vector<WindowPosition>& moves() const { return moves_; }  // as asked
    const std::string& title() const { return title_; }
    int presentCount() const { return presents_; }
    // The page and palette as they were last put on the screen.
    const std::vector<std::uint8_t>& shownPixels() const { return shownPixels_; }
    std::uint8_t shownPixel(int x, int y) const;
    int pollCount() const { return polls_; }

    bool open(int width, int height) override;
    void close() override { open_ = false; }
    void setTitle(std::string_view title) override { title_ = title; }
    void move(WindowPosition position) override;
    WindowPosition position() override { return position_; }
    Raster& raster() override { return raster_; }
    void present() override;
    std::optional<std::string> readKey() override;
    WindowMouseReading readMouse() override;
    void pause() override { ++polls_; }

private:
    void runActions();
    void pushMouseChange(int wheel, unsigned buttons, bool setButtons);

    using Keys = std::vector<std::string>;
    using Step = std::variant<Keys, WindowMouseReading, Action>;
    std::deque<Step> script_;
    Raster raster_;
    WindowMouseReading mouse_{true, 0, 0, 0, 0};
    bool displayAvailable_ = true;
    bool open_ = false;
    int openCount_ = 0;
    std::vector<std::pair<int, int>> sizes_;
    std::vector<WindowPosition> moves_;
    std::vector<ScreenArea> screens_;
    int titleHeight_ = 0;
    WindowPosition placement_{100, 80};
    WindowPosition position_{};
    std::string title_;
    int presents_ = 0;
    std::vector<std::uint8_t> shownPixels_;
    int polls_ = 0;
    std::deque<std::string> waiting_;
    bool afterKey_ = false;
};

}  // namespace velm
