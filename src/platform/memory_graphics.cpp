#include "platform/memory_graphics.h"

namespace velm {

void MemoryGraphicsWindow::pushClick(unsigned button) {
    pushMouseChange(0, 0, true);
    pushMouseChange(0, button, true);
    pushMouseChange(0, 0, true);
}

void MemoryGraphicsWindow::pushMouseChange(int wheel, unsigned buttons, bool setButtons) {
    // The wheel position is cumulative: the change is applied to the reading
    // the script has reached by then.
    pushAction([=](MemoryGraphicsWindow& w) {
        WindowMouseReading r = w.mouse_;
        r.inWindow = true;
        r.wheel += wheel;
        if (setButtons) r.buttons = buttons;
        w.script_.emplace_front(r);
    });
}

bool MemoryGraphicsWindow::open(int width, int height) {
    if (!displayAvailable_) return false;
    open_ = true;
    ++openCount_;
    sizes_.emplace_back(width, height);
    raster_.reset(width, height);
    position_ = placement_;
    shownPixels_.clear();
    return true;
}

void MemoryGraphicsWindow::move(WindowPosition position) {
    moves_.push_back(position);
    position_ = keepTitleBarOnScreen(position, TitleBar{0, 0, raster_.width(), titleHeight_}, screens_);
}

void MemoryGraphicsWindow::present() {
    ++presents_;
    const auto page = raster_.page(raster_.shownPage());
    shownPixels_.assign(page.begin(), page.end());
}

std::uint8_t MemoryGraphicsWindow::shownPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= raster_.width() || y >= raster_.height() || shownPixels_.empty()) return 0;
    return shownPixels_[static_cast<std::size_t>(y) * raster_.width() + x];
}

void MemoryGraphicsWindow::runActions() {
    while (!script_.empty() && std::holds_alternative<Action>(script_.front())) {
        Action action = std::move(std::get<Action>(script_.front()));
        script_.pop_front();
        action(*this);
    }
}

std::optional<std::string> MemoryGraphicsWindow::readKey() {
    // Keys typed together wait in the window until read; after them the
    // window has nothing until the script moves on.
    if (!waiting_.empty()) {
        std::string text = std::move(waiting_.front());
        waiting_.pop_front();
        return text;
    }
    if (afterKey_) {
        afterKey_ = false;
        return std::nullopt;
    }
    runActions();
    if (script_.empty()) {
        afterKey_ = true;
        return std::string(kCloseRequestKey);
    }
    if (auto* keys = std::get_if<Keys>(&script_.front())) {
        waiting_.assign(keys->begin(), keys->end());
        script_.pop_front();
        afterKey_ = true;
        return readKey();
    }
    return std::nullopt;
}

WindowMouseReading MemoryGraphicsWindow::readMouse() {
    runActions();
    if (!script_.empty()) {
        if (auto* reading = std::get_if<WindowMouseReading>(&script_.front())) {
            mouse_ = *reading;
            script_.pop_front();
        }
    }
    return mouse_;
}

}  // namespace velm
