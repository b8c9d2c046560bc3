// The console's event wait: key codes, clicks that count, the wheel, keys
// that arrive together, and the swallowing of mouse events during a value
// entry.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "app/event_wait.h"
#include "app/session.h"
#include "platform/state_lock.h"
#include "state/app_state.h"
#include "platform/memory_console.h"

namespace velm {
namespace {

// A wait that ends the program (a close request, or the script run out)
// fails the test instead of ending the test program with 0.
void failOnEnd(Program& program) {
    program.session.endProcess = [](int code, const std::string&) {
        throw std::runtime_error("the program ended with " + std::to_string(code));
    };
}

class EventWait : public ::testing::Test {
protected:
    void SetUp() override {
        program.session.input = &input;
        failOnEnd(program);
        takeStateLock();  // the main thread holds it outside the wait
    }
    void TearDown() override { giveUpStateLock(); }

    MemoryConsoleInput input;
    Program program;
    AppState& app = program.state;
    bool waitForEvent() { return velm::waitForEvent(program); }
    bool waitForHelpEvent() { return velm::waitForHelpEvent(program); }
};

std::string ext(char c) {
    std::string text(2, '\xFF');
    text[1] = c;
    return text;
}

TEST_F(EventWait, KeysArriveAsTheirCodesAndExtendedKeysNegative) {
    struct Case {
        std::string text;
        int code;
        std::string keyText;
    };
    const Case cases[] = {
        {"a", 65, "A"}, {"z", 90, "Z"},    {"5", 53, "5"},       {"\r", 13, "\r"},
        {"\b", 8, "\b"}, {"\x1b", 27, "\x1b"}, {ext('H'), -72, ext('H')}, {ext('P'), -80, ext('P')},
        {ext('G'), -71, ext('G')}, {ext('O'), -79, ext('O')}, {ext('I'), -73, ext('I')},
        {ext('Q'), -81, ext('Q')}, {ext('h'), -72, ext('H')},  // upper-cased like any key
    };
    for (const Case& c : cases) input.key(c.text);
    for (const Case& c : cases) {
        EXPECT_TRUE(waitForEvent());
        EXPECT_EQ(app.event.keyCode, c.code);
        EXPECT_EQ(app.event.keyText, c.keyText);
    }
}

TEST_F(EventWait, ClickIsReportedOnceAtItsCell) {
    input.click(kLeftButton, 12, 17).key("x");
    EXPECT_FALSE(waitForEvent());
    EXPECT_TRUE(app.event.leftClick);
    EXPECT_FALSE(app.event.rightClick);
    EXPECT_EQ(app.event.mouseColumn, 12);
    EXPECT_EQ(app.event.mouseRow, 17);
    EXPECT_TRUE(waitForEvent());  // the release is no second click
    EXPECT_EQ(app.event.keyCode, 'X');
    EXPECT_FALSE(app.event.leftClick);
}

TEST_F(EventWait, EachButtonIsItsOwnClick) {
    input.click(kRightButton, 1, 2).click(kMiddleButton, 3, 4);
    EXPECT_FALSE(waitForEvent());
    EXPECT_TRUE(app.event.rightClick);
    EXPECT_FALSE(app.event.leftClick || app.event.middleClick);
    EXPECT_FALSE(waitForEvent());
    EXPECT_TRUE(app.event.middleClick);
    EXPECT_EQ(app.event.mouseColumn, 3);
}

TEST_F(EventWait, ButtonHeldWhenTheWaitBeginsIsNoClickUntilPressedAgain) {
    input.press(kLeftButton, 5, 5);
    EXPECT_FALSE(waitForEvent());
    EXPECT_TRUE(app.event.leftClick);

    // Still held: the next wait reports the wheel, not the button.
    input.wheel(1, 5, 5).release(kLeftButton, 5, 5).press(kLeftButton, 6, 5);
    EXPECT_FALSE(waitForEvent());
    EXPECT_FALSE(app.event.leftClick);
    EXPECT_EQ(app.event.wheelStep, 1);
    EXPECT_FALSE(waitForEvent());
    EXPECT_TRUE(app.event.leftClick);
    EXPECT_EQ(app.event.mouseColumn, 6);
}

// A click that came while the program was busy with the event before (here
// in the same arrival as a key) is read in the next wait, press and release;
// so is one that came before the first wait. A press that came so and is
// still held as the wait begins is no click until pressed again.
TEST_F(EventWait, ClickThatArrivedDuringTheLastEventIsReadInTheNextWait) {
    MouseEvent press{MouseEvent::kPress, kLeftButton, 0, 9, 0};
    MouseEvent release{MouseEvent::kRelease, kLeftButton, 0, 9, 0};
    MemoryConsoleInput::Arrival both;
    both.keys = {"\xFFP"};
    both.mouse = {press, release};
    input.script.push_back(both);
    input.key("x");  // a click lost would end the next wait here
    EXPECT_TRUE(waitForEvent());
    EXPECT_EQ(app.event.keyCode, -80);
    EXPECT_FALSE(waitForEvent());
    EXPECT_TRUE(app.event.leftClick);
    EXPECT_EQ(app.event.mouseRow, 0);

    Program fresh;
    MemoryConsoleInput early;
    fresh.session.input = &early;
    failOnEnd(fresh);
    MemoryConsoleInput::Arrival click;
    click.mouse = {press, release};
    early.script.push_back(click);
    early.key("x");
    early.waitForInput(-1);  // delivered before the program's first wait
    EXPECT_FALSE(velm::waitForEvent(fresh));
    EXPECT_TRUE(fresh.state.event.leftClick);

    input.script.clear();  // the key that a lost click would have met
    MemoryConsoleInput::Arrival held;
    held.keys = {"\xFFP"};
    held.mouse = {press};
    input.script.push_back(held);
    input.release(kLeftButton, 9, 0).press(kLeftButton, 9, 0);
    EXPECT_TRUE(waitForEvent());
    EXPECT_FALSE(waitForEvent());  // the release, then the second press
    EXPECT_TRUE(app.event.leftClick);
    EXPECT_EQ(input.script.size(), 0u);
}

TEST_F(EventWait, SeveralWheelNotchesBetweenTwoPollsAreOneStep) {
    input.wheel(3, 30, 12).wheel(-2, 30, 12);
    EXPECT_FALSE(waitForEvent());
    EXPECT_EQ(app.event.wheelStep, 1);
    EXPECT_FALSE(waitForEvent());
    EXPECT_EQ(app.event.wheelStep, -1);
    EXPECT_EQ(app.poll.previousWheel(), 1);
}

TEST_F(EventWait, DisarmedWheelIgnoresItsFirstReading) {
    // As the plot window does it on opening: the wheel position it last
    // saw is stale, so the first reading is only a start.
    InputEdges edges;
    edges.read(0, 5);
    edges.disarmWheel();
    EXPECT_EQ(edges.read(0, 1).wheelStep, 0);
    EXPECT_EQ(edges.previousWheel(), 1);
    EXPECT_EQ(edges.read(0, 2).wheelStep, 1);  // armed again
}

// Keys that arrive together (typed over a slow link, pasted without the
// paste marks, typed while the program was busy) are each read by a wait
// of their own, in order; only a run of one navigation key counts once,
// so that a backlog of auto-repeat does not run on. Each arrival is
// followed by an "x" of its own, which must come next: nothing of the
// arrival is left behind for it, and nothing is read ahead of it.
TEST_F(EventWait, KeysThatArriveTogetherAreReadInOrderAndARunOfOneNavigationKeyOnce) {
    const std::string up = ext('H'), down = ext('P'), home = ext('G'), end = ext('O'), pageUp = ext('I'),
                      pageDown = ext('Q');
    struct Case {
        const char* name;
        std::vector<std::string> arrival;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {"digits and Enter", {"2", "1", "\r"}, {'2', '1', 13}},
        {"a Litz wire with a slip mended", {"3", "3", "0", "/", "4", "\b", "4", "6", "\r"},
         {'3', '3', '0', '/', '4', 8, '4', '6', 13}},
        {"repeated characters, Backspace and Enter all count", {"1", "1", "\b", "\b", "\r", "\r"},
         {'1', '1', 8, 8, 13, 13}},
        {"characters and Enter, then a run of Down", {"1", "4", "\r", down, down, down}, {'1', '4', 13, -80}},
        {"five Down", {down, down, down, down, down}, {-80}},
        {"a run of each navigation key", {up, up, home, home, home, end, end, pageUp, pageUp, pageDown, pageDown},
         {-72, -71, -79, -73, -81}},
        {"a run is one key whatever its case", {up, ext('h'), up}, {-72}},
        {"a run broken by a character", {down, down, "1", down, down}, {-80, '1', -80}},
        {"keys that alternate are no run", {down, up, down, up}, {-80, -72, -80, -72}},
        {"Escape behind a run and behind characters", {"5", "\r", down, down, "\x1b"}, {'5', 13, -80, 27}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        input.keys(c.arrival).key("x");
        for (const int code : c.codes) {
            EXPECT_TRUE(waitForEvent());
            EXPECT_EQ(app.event.keyCode, code);
        }
        EXPECT_TRUE(waitForEvent());
        EXPECT_EQ(app.event.keyCode, 'X');
        EXPECT_TRUE(input.script.empty());
    }
}

// The help page's wait reads keys by the same rule: the key that ends the
// page is the first, and the keys behind it reach the main screen.
TEST_F(EventWait, KeysBehindTheOneThatEndsAHelpPageAreReadNext) {
    input.keys({ext('P'), ext('P'), "7", "\r"});
    EXPECT_TRUE(waitForHelpEvent());
    EXPECT_EQ(app.event.keyCode, -80);
    for (const int code : {int{'7'}, 13}) {
        EXPECT_TRUE(waitForEvent());
        EXPECT_EQ(app.event.keyCode, code);
    }
}

TEST_F(EventWait, MouseIsSwallowedWhileAValueIsEntered) {
    app.loop.entryText.assign(1, '1');  // (assign: GCC 12 warns wrongly about a literal assigned here)
    input.click(kLeftButton, 33, 10).wheel(1, 33, 10).click(kRightButton, 33, 10).key("\r");
    EXPECT_TRUE(waitForEvent());
    EXPECT_EQ(app.event.keyCode, 13);
    EXPECT_EQ(input.script.size(), 0u);
}

TEST_F(EventWait, WithoutAMouseOnlyKeysCount) {
    input.mouseInstalled = false;
    input.click(kLeftButton, 1, 1).key("q");
    EXPECT_TRUE(waitForEvent());
    EXPECT_EQ(app.event.keyCode, 'Q');
}

TEST_F(EventWait, HelpPageWaitIgnoresMiddleClicksAndTheWheel) {
    input.click(kMiddleButton, 10, 10).wheel(2, 10, 10).click(kRightButton, 11, 10);
    EXPECT_FALSE(waitForHelpEvent());
    EXPECT_TRUE(app.event.rightClick);
    EXPECT_FALSE(app.event.middleClick);
    EXPECT_EQ(app.event.wheelStep, 0);
    EXPECT_EQ(input.script.size(), 0u);
}

TEST_F(EventWait, IdleWaitBlocksOnceForEachArrivalInsteadOfPolling) {
    for (int i = 0; i < 5; ++i) input.happen([] {});  // wake-ups that bring no input
    input.key("k");
    EXPECT_TRUE(waitForEvent());
    EXPECT_EQ(input.blockingWaits, 6);
}

TEST_F(EventWait, WaitReleasesTheStateLockOnlyWhileBlocked) {
    bool lockFreeWhileWaiting = false;
    input.happen([&] {
             lockFreeWhileWaiting = stateLock().try_lock();
             if (lockFreeWhileWaiting) stateLock().unlock();
         })
        .key("k");
    EXPECT_TRUE(waitForEvent());
    EXPECT_TRUE(lockFreeWhileWaiting);
    EXPECT_FALSE(stateLock().try_lock());  // held again on return
}

}  // namespace
}  // namespace velm
