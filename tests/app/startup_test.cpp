// Start-up and shutdown of the interactive program on the in-memory console:
// which design and settings are used, what the window is given, and what
// every exit leaves in last.vm and velm.ini.
#include <gtest/gtest.h>

#include <cstring>

#include "app/state_files.h"
#include "app/startup.h"
#include "scenario.h"

namespace velm::test {
namespace {

// The low 16 bits hold the left edge and the high 16 bits the top: 0x02A0 is 672 and 0x0170 is
// 368.
constexpr std::int32_t kDefaultPosition = 0x017002A0;  // left 672, top 368

// Differs from the default design in its frequency alone, so a test can tell by that one number
// which file a design came from.
CoilDesign designAt(float frequency) {
    CoilDesign d = defaultDesign();
    d.frequency = frequency;
    return d;
}

TEST(StartUp, FirstRunShowsTheDefaultsAndEscapeCreatesBothFiles) {
    Scenario s;
    s.input.key("\x1b");
    EXPECT_EQ(s.run(), 0);
    EXPECT_TRUE(s.consoleOpened);
    EXPECT_EQ(s.window.title, "4.90");
    EXPECT_EQ(s.window.moves, std::vector<std::int32_t>{kDefaultPosition});
    EXPECT_EQ((std::vector<std::string>{"prepare", "main"}), s.panels.calls);
    EXPECT_EQ(s.screen.rowText(1), std::string(kScreenColumns, 'M'));  // the model was shown

    EXPECT_EQ(s.files.files.at(s.lastDesignPath()), bytesOf(defaultDesign()));
    // 36 bytes is the bare settings block: no curve picture is stored, so nothing follows it.
    ASSERT_EQ(s.files.files.at(s.settingsPath()).size(), 36u);
    const SettingsBlock saved = s.savedSettings();
    EXPECT_EQ(saved.imageLength, 0);
    EXPECT_EQ(saved.plotScreenMode, 19);
    EXPECT_EQ(saved.consolePosition, kDefaultPosition);  // a window that cannot tell keeps it
}

// The position changes while the program runs, and the later value must be the one saved, so it
// has to be asked for at the end and not at the opening. The second run then shows that a negative
// left edge survives being packed, saved and read again.
TEST(StartUp, WindowThatKnowsItsPositionIsSavedWhereTheUserLeftIt) {
    Scenario s;
    s.window.knownPosition = packWindowPosition({10, 20});
    s.input.happen([&] { s.window.knownPosition = packWindowPosition({-5, 40}); }).key("\x1b");
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(s.window.moves, std::vector<std::int32_t>{kDefaultPosition});
    EXPECT_EQ(s.savedSettings().consolePosition, packWindowPosition({-5, 40}));

    // The moves pile up over both runs; clearing them leaves just the one made by the second
    // start.
    s.window.moves.clear();
    EXPECT_EQ(s.run(), 0);  // a window left of the screen is still a place to open at
    EXPECT_EQ(s.window.moves, std::vector<std::int32_t>{packWindowPosition({-5, 40})});
}

// The frequency names the source: 7 is last.vm, 3 and 5 are the two files in the home directory,
// and 14 is the default design. With two arguments neither file is opened and last.vm is used, as
// if none had been given.
TEST(StartUp, WhichDesignIsOpened) {
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        float expectedFrequency;
    };
    const Case cases[] = {
        {"no argument: last.vm", {}, 7},
        {"one argument: that file", {"/home/u/a.vm"}, 3},
        {"two arguments: ignored", {"/home/u/a.vm", "/home/u/b.vm"}, 7},
        {"a missing file: the defaults", {"/home/u/none.vm"}, 14},
        {"a file of another length: the defaults", {"/home/u/short.vm"}, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Scenario s;
        s.files.files[s.lastDesignPath()] = bytesOf(designAt(7));
        s.files.files["/home/u/a.vm"] = bytesOf(designAt(3));
        s.files.files["/home/u/b.vm"] = bytesOf(designAt(5));
        // One byte short of the 39 that a design record has.
        s.files.files["/home/u/short.vm"] = std::vector<std::uint8_t>(38, 0);
        // No input is scripted here, so the run ends by the close request that comes when the
        // script is empty.
        EXPECT_EQ(s.run(c.arguments), 0);
        EXPECT_FLOAT_EQ(s.state.design.frequency, c.expectedFrequency);
        // Always saved to last.vm; a file named on the command line is never written.
        EXPECT_FLOAT_EQ(s.savedDesign().frequency, c.expectedFrequency);
        EXPECT_EQ(s.files.files.at("/home/u/a.vm"), bytesOf(designAt(3)));
    }
}

// A frequency of 5000 comes through loading and saving unchanged: start-up neither refuses nor
// limits a value that the file holds.
TEST(StartUp, DesignIsTakenUncheckedAndEvaluated) {
    Scenario s;
    s.files.files[s.lastDesignPath()] = bytesOf(designAt(5000));
    EXPECT_EQ(s.run(), 0);
    EXPECT_FLOAT_EQ(s.state.design.frequency, 5000);
    EXPECT_FLOAT_EQ(s.savedDesign().frequency, 5000);

    Scenario d;
    EXPECT_EQ(d.run(), 0);
    // No key was pressed, so these results can only come from the evaluation at start-up. The
    // inductance must lie between 8.74 and 8.76 microhenries.
    EXPECT_EQ(d.state.results.errorCode, 0);
    EXPECT_NEAR(d.state.results.effectiveInductance, 8.75e-6, 0.01e-6);
}

// The length of last.vm decides whether velm.ini is looked at. The stored values all differ from
// the defaults, so each check can tell a block that was read from one that was not.
TEST(StartUp, SettingsAreReadOnlyWithA39ByteDesign) {
    SettingsBlock stored{};
    stored.consolePosition = packWindowPosition({100, 50});
    stored.plotScreenMode = 12;
    stored.resultsResolution = 2;
    stored.plotGrid = 5;

    Scenario s;
    s.files.files[s.lastDesignPath()] = bytesOf(designAt(7));
    s.files.files[s.settingsPath()] = bytesOf(stored);
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(s.window.moves, std::vector<std::int32_t>{packWindowPosition({100, 50})});
    EXPECT_EQ(s.savedSettings().plotScreenMode, 12);
    EXPECT_EQ(s.savedSettings().resultsResolution, 2);
    EXPECT_EQ(s.savedSettings().plotGrid, 5);

    // A last.vm of 40 bytes: defaults, and velm.ini is not read.
    Scenario t;
    t.files.files[t.lastDesignPath()] = std::vector<std::uint8_t>(40, 0);
    t.files.files[t.settingsPath()] = bytesOf(stored);
    EXPECT_EQ(t.run(), 0);
    EXPECT_FLOAT_EQ(t.state.design.frequency, 14);
    EXPECT_EQ(t.window.moves, std::vector<std::int32_t>{kDefaultPosition});
    // The save at the end writes the settings in memory, so the stored mode 12 and resolution 2
    // give way to the defaults 19 and 0.
    EXPECT_EQ(t.savedSettings().plotScreenMode, 19);
    EXPECT_EQ(t.savedSettings().resultsResolution, 0);
}

// A negative left edge is kept but a negative top is not, as the cases with left -30 and top -4
// show. A refused console position becomes the default one, while a refused plot position becomes
// 0. A console position of 0 also counts as none.
TEST(StartUp, ImpossibleWindowPositionsAreReplaced) {
    struct Case {
        std::int32_t console, plot;
        std::int32_t expectedConsole, expectedPlot;
    };
    const Case cases[] = {
        {0, 0, kDefaultPosition, 0},
        {packWindowPosition({100, -4}), -1, kDefaultPosition, 0},  // top edge above the screen
        {packWindowPosition({-30, 200}), packWindowPosition({-8, 10}), packWindowPosition({-30, 200}),
         packWindowPosition({-8, 10})},
    };
    for (const Case& c : cases) {
        SettingsBlock stored{};
        stored.consolePosition = c.console;
        stored.plotWindowPosition = c.plot;
        Scenario s;
        s.files.files[s.lastDesignPath()] = bytesOf(designAt(7));
        s.files.files[s.settingsPath()] = bytesOf(stored);
        EXPECT_EQ(s.run(), 0);
        EXPECT_EQ(s.window.moves, std::vector<std::int32_t>{c.expectedConsole}) << c.console;
        // The plot window is not opened in this test, so its corrected position is looked up in
        // the saved settings instead of in a list of moves.
        EXPECT_EQ(s.savedSettings().plotWindowPosition, c.expectedPlot) << c.plot;
    }
}

// A file of 36 bytes is a request and not a design, whether it is named as an argument or found as
// last.vm. The 28-byte answer replaces the request in the same file, and the program ends before
// any console is opened or any settings are saved.
TEST(StartUp, BatchRequestIsAnsweredWithoutAConsole) {
    for (bool named : {true, false}) {
        Scenario s;
        const std::string path = named ? "/home/u/request.bin" : s.lastDesignPath();
        const auto record = bytesOf(defaultDesign());
        // The request is made from the first 36 bytes of a 39-byte design record.
        s.files.files[path] = std::vector<std::uint8_t>(record.begin(), record.begin() + 36);
        EXPECT_EQ(s.run(named ? std::vector<std::string>{path} : std::vector<std::string>{}), 0);
        EXPECT_FALSE(s.consoleOpened);
        EXPECT_EQ(s.files.files.at(path).size(), 28u);
        EXPECT_EQ(s.files.files.count(s.settingsPath()), 0u);
        // Without an argument the answer itself is in last.vm, so its absence can be checked only
        // for a named request.
        if (named) {
            EXPECT_EQ(s.files.files.count(s.lastDesignPath()), 0u);
        }
    }
}

TEST(StartUp, FailedSaveLeavesTheOldFilesWholeAndStillEndsWithZero) {
    Scenario s;
    const auto old = bytesOf(designAt(7));
    s.files.files[s.lastDesignPath()] = old;
    s.files.failReplaceAfter = 0;
    s.files.failForever = true;
    s.input.key("\x1b");
    EXPECT_EQ(s.run(), 0);
    EXPECT_EQ(s.files.files.at(s.lastDesignPath()), old);
    EXPECT_EQ(s.files.files.count(s.settingsPath()), 0u);
    // Each file that was not saved is named with the reason, after the console is given back.
    EXPECT_EQ(s.exitMessage, "velm: cannot save \"" + s.lastDesignPath() + "\": No space left on device\n" +
                                 "velm: cannot save \"" + s.settingsPath() + "\": No space left on device\n");
}

TEST(StartUp, EachStateFileIsSavedTheWayItAllowsAndReadBackNextTime) {
    const std::string ini = std::string(Scenario::kDirectory) + "/velm.ini";
    const struct {
        const char* name;
        void (*arrange)(MemoryFileSystem&);
        const char* designFile;    // where the design is saved and read back
        const char* settingsFile;  // where the settings are
        bool designSaved;
    } cases[] = {
        {"links: their targets saved, the links kept",
         [](MemoryFileSystem& f) {
             f.links["/opt/velm/last.vm"] = "keep/design.vm";
             f.links["/opt/velm/velm.ini"] = "/home/u/settings.ini";
         },
         "/opt/velm/keep/design.vm", "/home/u/settings.ini", true},
        {"a read-only directory: both written in place",
         [](MemoryFileSystem& f) { f.readOnlyDirectories.insert("/opt/velm"); },
         "/opt/velm/last.vm", "/opt/velm/velm.ini", true},
        {"a read-only last.vm: left, the settings still saved",
         [](MemoryFileSystem& f) { f.readOnlyFiles.insert("/opt/velm/last.vm"); }, "/opt/velm/last.vm",
         "/opt/velm/velm.ini", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Scenario s;
        c.arrange(s.files);
        s.files.files[c.designFile] = bytesOf(designAt(7));
        s.files.files[c.settingsFile] = bytesOf(SettingsBlock{});
        s.window.knownPosition = packWindowPosition({0, 0});
        s.input
            .happen([&] {
                s.state.design.frequency = 3;  // as an edit leaves it
                s.window.knownPosition = packWindowPosition({10, 20});
            })
            .key("\x1b");
        EXPECT_EQ(s.run(), 0);
        EXPECT_EQ(s.exitMessage,
                  c.designSaved ? "" : "velm: cannot save \"" + s.lastDesignPath() + "\": Permission denied\n");
        const auto links = s.files.links;
        EXPECT_EQ(designFromBytes(s.files.files.at(c.designFile).data(), kDesignBytes).frequency,
                  c.designSaved ? 3.0f : 7.0f);
        SettingsBlock saved{};
        std::memcpy(&saved, s.files.files.at(c.settingsFile).data(), sizeof saved);
        EXPECT_EQ(saved.consolePosition, packWindowPosition({10, 20}));

        // The next start reads what was saved, through the same links.
        s.input.key("\x1b");
        s.window.moves.clear();
        EXPECT_EQ(s.run(), 0);
        EXPECT_EQ(s.state.design.frequency, c.designSaved ? 3.0f : 7.0f);
        EXPECT_EQ(s.window.moves, std::vector<std::int32_t>{packWindowPosition({10, 20})});
        EXPECT_EQ(s.files.links, links);
        EXPECT_EQ(s.files.files.count(ini) != 0, s.files.resolveLinks(ini) == ini);
    }
}

// Calls startUp() directly, because the console opened by Scenario::run() always succeeds. The
// failure comes back as a return value, and no last.vm is created.
TEST(StartUp, NoConsoleEndsWithAMessageAndExitCodeOne) {
    Scenario s;
    StartUpEnvironment environment;
    environment.files = &s.files;
    environment.stateDirectory = [] { return std::string(Scenario::kDirectory); };
    environment.panels = &s.panels;
    environment.openConsole = [](Console&) { return false; };
    Program program;
    EXPECT_EQ(startUp(program, {}, environment), 1);
    EXPECT_EQ(s.files.files.count(s.lastDesignPath()), 0u);
}

}  // namespace
}  // namespace velm::test
