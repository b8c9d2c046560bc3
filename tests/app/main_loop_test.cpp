// The whole program on the in-memory console: help pages opened from the
// bottom row, and every way the program ends.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/screen_panels.h"
#include "app/session.h"
#include "platform/state_lock.h"
#include "app/state_files.h"
#include "interaction/handlers.h"
#include "scenario.h"

namespace velm::test {
namespace {

const std::string kCloseRequest = "\xFFk";

TEST(MainLoop, BottomRowOpensTheHelpPageUnderTheClick) {
    struct Case {
        int column;
        const char* page;  // nullptr: no page
    };
    const Case cases[] = {{2, "help 1"}, {14, "help 1"}, {17, "help 2"}, {30, "help 2"}, {44, "help 2"},
                          {47, "help 3"}, {66, "help 3"}, {0, nullptr},   {15, nullptr},  {67, nullptr}};
    for (const Case& c : cases) {
        Scenario s;
        s.input.click(kLeftButton, c.column, 17).key("x").key("\x1b");
        EXPECT_EQ(s.run(), 0);
        std::vector<std::string> expected = {"prepare", "main"};
        if (c.page) {
            expected.push_back(c.page);
            expected.push_back("main");  // a help page is followed by a whole redraw
        }
        EXPECT_EQ(s.panels.calls, expected) << c.column;
    }
}

TEST(MainLoop, HelpPageIsShownUntilAKeyOrALeftOrRightClick) {
    Scenario s;
    s.input.click(kLeftButton, 50, 17)
        .happen([&] { EXPECT_EQ(s.screen.cell(2, 1).character, '3'); })  // the page is on the screen
        .click(kMiddleButton, 50, 10)
        .wheel(1, 50, 10)
        .click(kRightButton, 50, 10)  // ends the page
        .click(kLeftButton, 5, 17)
        .click(kLeftButton, 5, 5)  // ends the second page
        .key("\x1b");
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(s.panels.calls, (std::vector<std::string>{"prepare", "main", "help 3", "main", "help 1", "main"}));
    EXPECT_EQ(s.screen.cell(2, 1).character, 'M');
}

// The headless smoke test: the whole program with the real panels.
TEST(MainLoop, RealPanelsShowTheDefaultScreenAndAHelpPage) {
    Scenario s;
    ConsolePanels consolePanels;
    s.realPanels = &consolePanels;
    std::vector<std::string> rows;
    auto keepScreen = [&] {
        for (int r = 1; r <= kScreenRows; ++r) rows.push_back(s.screen.rowText(r));
    };
    s.input.happen(keepScreen).click(kLeftButton, 30, 17).happen(keepScreen).key("x").happen(keepScreen).key("\x1b");
    EXPECT_EQ(s.run(), 0);
    ASSERT_EQ(rows.size(), 3u * kScreenRows);
    EXPECT_EQ(rows[1].substr(17, 28), " Inductance        8.75 \xE6H  ");
    EXPECT_EQ(rows[10].substr(17, 28), " Frequency     > 14.000 MHz ");
    EXPECT_EQ(s.screen.cell(2, 18).background, 4);  // results on red
    EXPECT_EQ(rows[kScreenRows + 1], " Results are for the coil inductance in parallel with its self-      ");
    EXPECT_EQ(rows[2 * kScreenRows + 1], rows[1]);  // the main screen again after the page
}

TEST(MainLoop, OtherClicksAndRowsOutsideTheScreenOpenNothing) {
    Scenario s;
    s.input.click(kRightButton, 5, 17).click(kLeftButton, 5, 40).click(kLeftButton, 80, 17).key("\x1b");
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(s.panels.calls, (std::vector<std::string>{"prepare", "main"}));
}

TEST(MainLoop, EscapeDuringAValueEntryDoesNotEnd) {
    Scenario s;
    // (assign: GCC 12 warns wrongly about a literal assigned here)
    s.input.happen([&] { s.state.loop.entryText.assign(1, '1'); }).key("\x1b").happen([&] { s.state.loop.entryText.clear(); });
    EXPECT_EQ(s.run(), 0);  // ended by the close request when the script ran out
    EXPECT_TRUE(s.input.script.empty());
}

TEST(MainLoop, CloseRequestOnAHelpPageSavesAndEnds) {
    Scenario s;
    s.input.click(kLeftButton, 20, 17).key(kCloseRequest).key("\x1b");
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(s.panels.calls.back(), "help 2");
    EXPECT_EQ(s.files.files.at(s.lastDesignPath()).size(), 39u);
    EXPECT_EQ(s.input.script.size(), 1u);  // the Escape was never read
}

TEST(MainLoop, CloseRequestBehindTypedKeysStillEnds) {
    const std::string down = "\xFFP";
    for (const std::vector<std::string>& arrival :
         {std::vector<std::string>{"5", kCloseRequest}, std::vector<std::string>{down, down, kCloseRequest}}) {
        Scenario s;
        s.input.keys(arrival).key("\x1b");
        EXPECT_EQ(s.run(), 0);
        EXPECT_EQ(s.input.script.size(), 1u);
        EXPECT_EQ(s.files.files.count(s.settingsPath()), 1u);
    }
}

// Keys that arrive together go through the key handling one by one, as if
// typed slowly, except that the run of Down moves the marker once; the
// Escape behind a committed entry ends the program, which saves the design
// as the keys left it.
TEST(MainLoop, KeysThatArriveTogetherAreHandledInOrder) {
    const std::string down = "\xFFP";
    Scenario s;
    s.input.keys({"1", "4", ".", "5", "\r", down, down, down}).keys({"2", "1", "\r", "\x1b"}).key("x");
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(s.input.script.size(), 1u);  // the "x" behind the Escape was never read
    EXPECT_EQ(s.state.loop.currentField, kTurns);
    EXPECT_TRUE(s.state.loop.entryText.empty());
    EXPECT_FLOAT_EQ(s.savedDesign().frequency, 14.5f);
    EXPECT_FLOAT_EQ(s.savedDesign().turns, 21);
}

TEST(MainLoop, EveryControlEventSavesAndEndsWithZero) {
    for (ControlEvent event : {ControlEvent::kInterrupt, ControlEvent::kTerminate, ControlEvent::kHangUp}) {
        Scenario s;
        s.input.happen([&] { s.state.design.turns = 23; }).control(event).key("\x1b");
        EXPECT_EQ(s.run(), 0);
        EXPECT_FLOAT_EQ(s.savedDesign().turns, 23);
        EXPECT_EQ(s.files.files.at(s.settingsPath()).size(), 36u);
        EXPECT_EQ(s.input.script.size(), 1u);
    }
}

// A page hidden or left (kSaveNow) saves the design as it stands, and the
// program goes on: what changes after is saved at its end, not before.
TEST(MainLoop, SaveNowSavesAndTheProgramGoesOn) {
    Scenario s;
    CoilDesign savedMeanwhile{};
    bool holdsLockMeanwhile = true;
    s.input.keys({"7", "\r"})
        .control(ControlEvent::kSaveNow)
        .happen([&] {
            savedMeanwhile = s.savedDesign();
            holdsLockMeanwhile = holdsStateLock();
        })
        .keys({"\xFFP", "2", "5", "\r"})
        .key("\x1b");
    EXPECT_EQ(s.run(), 0);
    EXPECT_FLOAT_EQ(savedMeanwhile.frequency, 7);
    EXPECT_FLOAT_EQ(savedMeanwhile.turns, 19);
    EXPECT_FALSE(holdsLockMeanwhile);  // given back after the save, as the wait had it
    EXPECT_FLOAT_EQ(s.savedDesign().turns, 25);
    EXPECT_TRUE(s.input.script.empty());
}

TEST(MainLoop, ResizeAndSuspendArePassedToTheConsoleAndTheProgramGoesOn) {
    static std::vector<ControlEvent> notices;
    notices.clear();
    Scenario s;
    s.input.happen([&] { s.program.session.consoleNotice = [](ControlEvent e) { notices.push_back(e); }; })
        .control(ControlEvent::kResize)
        .control(ControlEvent::kSuspend)
        .key("\x1b");
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(notices, (std::vector<ControlEvent>{ControlEvent::kResize, ControlEvent::kSuspend}));
    EXPECT_TRUE(s.input.script.empty());
}

// The control thread must not save a design the main thread is halfway
// through changing: it waits for the state lock.
TEST(ControlThread, SaveWaitsForTheChangeInProgress) {
    struct Exit {
        int code;
    };
    MemoryFileSystem files;
    Program program;
    program.state.design = defaultDesign();
    Session& session = program.session;
    session.files = &files;
    session.lastDesignPath = "/d/last.vm";
    session.settingsPath = "/d/velm.ini";
    session.endProcess = [](int code, const std::string&) { throw Exit{code}; };

    stateLock().lock();
    program.state.design.turns = 30;  // the first half of a change
    std::atomic<int> exitCode{-1};
    std::thread control([&] {
        try {
            handleControlEvent(program, ControlEvent::kTerminate);
        } catch (const Exit& e) {
            exitCode = e.code;
            stateLock().unlock();
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(files.files.count("/d/last.vm"), 0u);
    program.state.design.coilLength = 0.2f;  // the second half
    stateLock().unlock();
    control.join();
    EXPECT_EQ(exitCode, 0);
    const CoilDesign saved = designFromBytes(files.files.at("/d/last.vm").data(), kDesignBytes);
    EXPECT_FLOAT_EQ(saved.turns, 30);
    EXPECT_FLOAT_EQ(saved.coilLength, 0.2f);
}

}  // namespace
}  // namespace velm::test
