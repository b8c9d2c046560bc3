#include "platform/memory_console.h"

#include <cstring>

namespace velm {

void MemoryTextScreen::present(const ScreenCells& shown) {
    std::memcpy(cells, shown, sizeof cells);
    ++presents;
}

const ScreenCell& MemoryTextScreen::cell(int row, int column) const {
    return cells[(row - 1) * kScreenColumns + (column - 1)];
}

std::string MemoryTextScreen::rowText(int row) const {
    std::string text;
    for (int c = 1; c <= kScreenColumns; ++c) text += static_cast<char>(cell(row, c).character);
    return text;
}

MemoryConsoleInput& MemoryConsoleInput::key(const std::string& text) { return keys({text}); }

MemoryConsoleInput& MemoryConsoleInput::keys(const std::vector<std::string>& texts) {
    script.push_back({texts, {}, std::nullopt, {}});
    return *this;
}

namespace {
MouseEvent mouseEvent(MouseEvent::Kind kind, unsigned button, int column, int row) {
    MouseEvent e;
    e.kind = kind;
    e.button = button;
    e.column = column;
    e.row = row;
    return e;
}
}  // namespace

MemoryConsoleInput& MemoryConsoleInput::press(unsigned button, int column, int row) {
    script.push_back({{}, {mouseEvent(MouseEvent::kPress, button, column, row)}, std::nullopt, {}});
    return *this;
}

MemoryConsoleInput& MemoryConsoleInput::release(unsigned button, int column, int row) {
    script.push_back({{}, {mouseEvent(MouseEvent::kRelease, button, column, row)}, std::nullopt, {}});
    return *this;
}

MemoryConsoleInput& MemoryConsoleInput::click(unsigned button, int column, int row) {
    script.push_back({{},
                      {mouseEvent(MouseEvent::kPress, button, column, row),
                       mouseEvent(MouseEvent::kRelease, button, column, row)},
                      std::nullopt, {}});
    return *this;
}

MemoryConsoleInput& MemoryConsoleInput::wheel(int notches, int column, int row) {
    Arrival arrival;
    for (int i = 0; i < (notches < 0 ? -notches : notches); ++i) {
        MouseEvent e = mouseEvent(MouseEvent::kWheel, 0, column, row);
        e.wheel = notches < 0 ? -1 : 1;
        arrival.mouse.push_back(e);
    }
    script.push_back(arrival);
    return *this;
}

MemoryConsoleInput& MemoryConsoleInput::control(ControlEvent event) {
    script.push_back({{}, {}, event, {}});
    return *this;
}

MemoryConsoleInput& MemoryConsoleInput::happen(std::function<void()> action) {
    script.push_back({{}, {}, std::nullopt, std::move(action)});
    return *this;
}

bool MemoryConsoleInput::readKey(std::string& text) {
    if (pendingKeys_.empty()) return false;
    text = pendingKeys_.front();
    pendingKeys_.pop_front();
    return true;
}

bool MemoryConsoleInput::readMouse(MouseReading& reading) {
    reading = mouse_.next();
    return mouseInstalled;
}

void MemoryConsoleInput::waitForInput(int) {
    if (!pendingKeys_.empty() || mouse_.pending()) return;
    ++blockingWaits;
    if (script.empty()) {
        pendingKeys_.push_back(std::string{kExtendedKey, 'k'});
        return;
    }
    Arrival arrival = std::move(script.front());
    script.pop_front();
    for (auto& text : arrival.keys) pendingKeys_.push_back(std::move(text));
    for (const auto& e : arrival.mouse) mouse_.add(e);
    if (arrival.action) arrival.action();
    if (arrival.control && controlHandler) controlHandler(*arrival.control);
}

}  // namespace velm

namespace velm {

bool MemoryTerminalGraphics::sixelImages() {
    // Asked once; the answer stays for the run.
    if (!answer_) {
        ++queries;
        answer_ = answersSixel;
    }
    return *answer_;
}

void MemoryTerminalGraphics::endPictures() {
    showingPictures = false;
    ++wholeRepaints;
}

}  // namespace velm
