#include "scenario.h"

#include <cstring>
#include <gtest/gtest.h>

#include "app/session.h"
#include "console/panels.h"
#include "platform/state_lock.h"
#include "app/startup.h"

namespace velm::test {

namespace {

struct ProgramExit {
    int code;
    std::string message;
};

void throwExit(int code, const std::string& message) { throw ProgramExit{code, message}; }

}  // namespace

void RecordingPanels::draw(const AppState&, unsigned redraw) {
    if ((redraw & kWholeScreen) == 0) return;
    calls.push_back("main");
    for (auto& cell : cells_) cell = ScreenCell{'M', 7, 0};
}

void RecordingPanels::drawHelpPage(int page) {
    calls.push_back("help " + std::to_string(page));
    // The fill starts at the second row, so row 1 keeps what was drawn there before. Page 3 gives
    // the character '3'; this holds for one-digit pages.
    for (int i = kScreenColumns; i < kScreenRows * kScreenColumns; ++i)
        cells_[i] = ScreenCell{static_cast<std::uint8_t>('0' + page), 7, 0};
}

int Scenario::run(const std::vector<std::string>& arguments) {
    program = Program{};
    StartUpEnvironment environment;
    environment.files = &files;
    environment.stateDirectory = [] { return std::string(kDirectory); };
    environment.panels = realPanels != nullptr ? realPanels : &panels;
    environment.plotWindow = plotWindow;
    environment.openConsole = [this](Console& console) {
        consoleOpened = true;
        console.screen = &screen;
        console.input = &input;
        console.window = &window;
        console.controlEvents = &control;
        console.graphics = graphics;
        console.endProcess = throwExit;
        return true;
    };
    try {
        return startUp(program, arguments, environment);
    } catch (const ProgramExit& exit) {
        giveUpStateLock();  // the program ends holding it
        exitMessage = exit.message;
        return exit.code;
    }
}

SettingsBlock Scenario::savedSettings() const {
    SettingsBlock block{};
    const auto it = files.files.find(settingsPath());
    EXPECT_NE(it, files.files.end());
    // A longer file is accepted, since a picture may follow the block; a shorter one leaves the
    // default block.
    if (it != files.files.end() && it->second.size() >= sizeof block) std::memcpy(&block, it->second.data(), sizeof block);
    return block;
}

CoilDesign Scenario::savedDesign() const {
    const auto it = files.files.find(lastDesignPath());
    EXPECT_NE(it, files.files.end());
    if (it == files.files.end() || it->second.size() != kDesignBytes) return CoilDesign{};
    return designFromBytes(it->second.data(), kDesignBytes);
}

std::vector<std::uint8_t> bytesOf(const CoilDesign& design) {
    const auto b = designToBytes(design);
    return {b.begin(), b.end()};
}

std::vector<std::uint8_t> bytesOf(const SettingsBlock& block) {
    std::vector<std::uint8_t> b(sizeof block);
    std::memcpy(b.data(), &block, sizeof block);
    return b;
}

}  // namespace velm::test
