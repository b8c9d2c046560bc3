// The real program in a real terminal: velm runs under tmux, which is the
// terminal emulator here; the test types keys, sends xterm mouse reports,
// sends signals and reads the screen back with capture-pane. Each test
// works in a directory of its own with a copy of the executable, since
// last.vm and velm.ini are written beside it. Skipped where tmux is missing.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "state/app_state.h"
#include "design/coil_design.h"

namespace velm {
namespace {

namespace fs = std::filesystem;

std::string run(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

std::string quoted(const std::string& text) {
    std::string q = "'";
    for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::vector<std::uint8_t> fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Terminal : public ::testing::Test {
public:
    void SetUp() override {
        if (run("command -v tmux").empty()) GTEST_SKIP() << "tmux is not installed";
        static int counter = 0;
        const std::string id = std::to_string(::getpid()) + "-" + std::to_string(++counter);
        dir_ = fs::temp_directory_path() / ("velm-e2e-" + id);
        fs::create_directories(dir_);
        fs::copy_file(VELM_BINARY, dir_ / "velm");
        std::ofstream(dir_ / "tmux.conf") << "set -g status off\n"
                                             "set -g default-terminal tmux-256color\n"
                                             "set -g escape-time 0\n";
        id_ = id;
    }

    void stop() {
        if (!socket_.empty()) run(tmux("kill-server") + " 2>/dev/null");
        socket_.clear();
    }

    void TearDown() override {
        stop();
        if (!dir_.empty()) fs::remove_all(dir_);
    }

    std::string tmux(const std::string& arguments) const {
        return "tmux -u -L " + socket_ + " -f " + quoted((dir_ / "tmux.conf").string()) + " " + arguments;
    }

    // Each start gets a tmux server of its own: a server that was just
    // told to end may still hold its socket.
    void start(int columns, int rows, const std::string& arguments = "", const std::string& environment = "") {
        stop();
        socket_ = "velm-e2e-" + id_ + "-" + std::to_string(++starts_);
        // The shell stays after the program so that the terminal's state
        // after the exit can be read; it writes the exit status to a file.
        fs::remove(dir_ / "status");
        const std::string program = "cd " + quoted(dir_.string()) + " && echo $$ > shell && env LANG=C.UTF-8 " +
                                    "LC_ALL=C.UTF-8 " + environment + " ./velm " + arguments + "; echo $? > status.tmp && " +
                                    "mv status.tmp status; exec sleep 600";
        run(tmux("new-session -d -s velm -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " " +
                 quoted(program)));
    }

    std::string screen(bool colours = false) const {
        return run(tmux(std::string("capture-pane -p ") + (colours ? "-e " : "") + "-t velm"));
    }

    // Polls until the condition holds; the program gets ten seconds, so a
    // slow machine only makes the test slower.
    bool waitUntil(const std::function<bool()>& condition) const {
        for (int i = 0; i < 1000; ++i) {
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return condition();
    }
    bool waitForText(const std::string& text) const {
        return waitUntil([&] { return screen().find(text) != std::string::npos; });
    }
    bool waitForTextGone(const std::string& text) const {
        return waitUntil([&] { return screen().find(text) == std::string::npos; });
    }

    void sendLiteral(const std::string& bytes) const { run(tmux("send-keys -t velm -l " + quoted(bytes))); }
    // As the terminal pastes text: between the bracketed-paste marks, which
    // the program asked for.
    void paste(const std::string& text) const {
        run(tmux("set-buffer -- " + quoted(text)));
        run(tmux("paste-buffer -p -r -t velm"));
    }
    void sendKey(const std::string& key) const { run(tmux("send-keys -t velm " + key)); }
    void click(int column, int row) const {  // 0-based cell, as an xterm SGR press and release
        const std::string at = std::to_string(column + 1) + ";" + std::to_string(row + 1);
        sendLiteral("\x1b[<0;" + at + "M\x1b[<0;" + at + "m");
    }

    // The exit status once the program has ended (128 + the signal for a
    // signal); -1 if it does not end.
    int exitStatus() const {
        if (!waitUntil([&] { return fs::exists(dir_ / "status"); })) return -1;
        std::ifstream in(dir_ / "status");
        int status = -1;
        in >> status;
        return status;
    }

    // The terminal as the program found it: normal screen, no mouse
    // tracking, cursor shown.
    bool terminalRestored() const {
        return run(tmux("display -p -t velm '#{alternate_on}#{mouse_any_flag}#{cursor_flag}'")) == "001\n";
    }

    // The program is the one child of the pane's shell.
    pid_t programPid() const {
        pid_t shell = 0;
        std::ifstream(dir_ / "shell") >> shell;
        pid_t pid = 0;
        std::ifstream(fs::path("/proc") / std::to_string(shell) / "task" / std::to_string(shell) / "children") >> pid;
        return pid;
    }

    fs::path dir_;
    std::string id_;
    std::string socket_;
    int starts_ = 0;
};

// Text every form of the main screen shows: a metal name, and the unit of
// the inductance with its micro sign.
constexpr const char* kMainScreenText = "Annealed Copper";

TEST_F(Terminal, DefaultScreenHelpPageAndEscapeSavingBothFiles) {
    start(69, 18);
    ASSERT_TRUE(waitForText(kMainScreenText)) << screen();
    const std::string first = screen();
    // The default design's figures, the micro and ohm signs in UTF-8.
    EXPECT_NE(first.find(" Inductance        8.75 \xC2\xB5H  "), std::string::npos) << first;
    EXPECT_NE(first.find(" Reactance          770 \xCE\xA9   "), std::string::npos) << first;
    EXPECT_NE(first.find(" Q                  740 "), std::string::npos) << first;
    EXPECT_NE(first.find(" Frequency     > 14.000 MHz "), std::string::npos) << first;
    EXPECT_NE(first.find(" Coil Length      4.000 \"   "), std::string::npos) << first;
    EXPECT_NE(first.find("PVC"), std::string::npos);
    // The design's own dielectric is black on light grey, the others white on green.
    const std::string coloured = screen(true);
    EXPECT_NE(coloured.find("42m"), std::string::npos);
    EXPECT_NE(coloured.find("47m"), std::string::npos);

    click(5, 17);  // the bottom row under the dielectric list: help on form materials
    ASSERT_TRUE(waitForTextGone(kMainScreenText)) << screen();
    EXPECT_NE(screen().find(" Coil form relative permittivity (dielectric constant) affects self-"),
              std::string::npos)
        << screen();
    sendLiteral("x");
    ASSERT_TRUE(waitForText(kMainScreenText)) << screen();
    EXPECT_EQ(screen(), first);

    EXPECT_EQ(run(tmux("display -p -t velm '#{alternate_on}#{mouse_any_flag}#{cursor_flag}'")), "110\n");
    sendKey("Escape");
    EXPECT_EQ(exitStatus(), 0);
    EXPECT_TRUE(terminalRestored());
    EXPECT_EQ(fileBytes(dir_ / "last.vm").size(), kDesignBytes);
    const auto settings = fileBytes(dir_ / "velm.ini");
    ASSERT_EQ(settings.size(), 36u);
    SettingsBlock block{};
    std::memcpy(&block, settings.data(), sizeof block);
    EXPECT_EQ(block.imageLength, 0);
    EXPECT_EQ(block.plotScreenMode, 19);
}

TEST_F(Terminal, SavedDesignIsShownAtTheNextStart) {
    CoilDesign silver = defaultDesign();
    silver.metalIndex = 1;  // Silver
    const DesignBytes bytes = designToBytes(silver);
    std::ofstream(dir_ / "silver.vm", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 39);

    auto silverRowIsChosen = [&] {
        const std::string coloured = screen(true);
        const auto at = coloured.find("Silver");
        if (at == std::string::npos) return false;
        const auto lineStart = coloured.rfind('\n', at);
        const std::string before = coloured.substr(lineStart == std::string::npos ? 0 : lineStart, at - lineStart);
        // The last colour set before the name: light grey background.
        const auto grey = before.rfind("47m");
        const auto magenta = before.rfind("45m");
        return grey != std::string::npos && (magenta == std::string::npos || grey > magenta);
    };

    start(69, 18, "silver.vm");
    ASSERT_TRUE(waitForText(kMainScreenText));
    EXPECT_TRUE(waitUntil(silverRowIsChosen)) << screen(true);
    sendKey("Escape");
    ASSERT_EQ(exitStatus(), 0);
    EXPECT_EQ(fileBytes(dir_ / "last.vm"), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));

    start(69, 18);
    ASSERT_TRUE(waitForText(kMainScreenText));
    EXPECT_TRUE(waitUntil(silverRowIsChosen)) << screen(true);
    sendKey("Escape");
    EXPECT_EQ(exitStatus(), 0);
}

TEST_F(Terminal, InterruptTerminateAndHangUpEachSaveAndEndWithZero) {
    const struct {
        const char* name;
        std::function<void(Terminal&)> send;
    } cases[] = {
        {"Ctrl+C", [](Terminal& t) { t.sendKey("C-c"); }},
        {"SIGTERM", [](Terminal& t) { ::kill(t.programPid(), SIGTERM); }},
        {"SIGHUP", [](Terminal& t) { ::kill(t.programPid(), SIGHUP); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(dir_ / "last.vm");
        fs::remove(dir_ / "velm.ini");
        start(69, 18);
        ASSERT_TRUE(waitForText(kMainScreenText));
        ASSERT_GT(programPid(), 0);
        c.send(*this);
        EXPECT_EQ(exitStatus(), 0);
        EXPECT_TRUE(terminalRestored());
        EXPECT_EQ(fileBytes(dir_ / "last.vm").size(), kDesignBytes);
        EXPECT_EQ(fileBytes(dir_ / "velm.ini").size(), 36u);
    }
}

TEST_F(Terminal, ClosingTheTerminalSaves) {
    start(69, 18);
    ASSERT_TRUE(waitForText(kMainScreenText));
    stop();  // the terminal goes away under the program
    EXPECT_TRUE(waitUntil([&] { return fs::exists(dir_ / "last.vm") && fs::exists(dir_ / "velm.ini"); }));
    EXPECT_EQ(fileBytes(dir_ / "last.vm").size(), kDesignBytes);
}

TEST_F(Terminal, CrashGivesTheTerminalBackBeforeTheSignalTakesItsCourse) {
    start(69, 18);
    ASSERT_TRUE(waitForText(kMainScreenText));
    ::kill(programPid(), SIGSEGV);
    EXPECT_EQ(exitStatus(), 128 + SIGSEGV);
    EXPECT_TRUE(terminalRestored());
    EXPECT_FALSE(fs::exists(dir_ / "last.vm"));  // a crash saves nothing: the state may be damaged
}

TEST_F(Terminal, SmallTerminalShowsTheSizeNeededUntilItIsLargeEnough) {
    start(60, 15);
    ASSERT_TRUE(waitForText("69 x 18")) << screen();
    EXPECT_NE(screen().find("60 x 15"), std::string::npos);
    EXPECT_EQ(screen().find(kMainScreenText), std::string::npos);
    run(tmux("resize-window -t velm -x 69 -y 18"));
    ASSERT_TRUE(waitForText(kMainScreenText)) << screen();
    EXPECT_EQ(screen().find("69 x 18"), std::string::npos);
    sendKey("Escape");
    EXPECT_EQ(exitStatus(), 0);
}

TEST_F(Terminal, LargerTerminalShowsTheScreenAtTheTopLeft) {
    start(100, 30);
    ASSERT_TRUE(waitForText(kMainScreenText)) << screen();
    // Metal row 4 is screen row 5; the list starts in column 48 and its
    // names behind one blank.
    std::istringstream lines(screen());
    std::string line;
    for (int row = 1; std::getline(lines, line); ++row) {
        const auto at = line.find(kMainScreenText);
        if (at == std::string::npos) continue;
        EXPECT_EQ(row, 5);
        EXPECT_EQ(at, 48u);
    }
    sendKey("Escape");
    EXPECT_EQ(exitStatus(), 0);
}

// A coil changed the way a user does it: a typed coil length, a dielectric
// picked with a click, millimetres by a click on the unit, and a digit
// varied with a middle click and the wheel. Every step shows on the screen,
// and last.vm holds the design as it was left.
TEST_F(Terminal, DesignEditedWithKeysAndMouseIsShownAndSaved) {
    start(69, 18);
    ASSERT_TRUE(waitForText(kMainScreenText)) << screen();

    click(35, 14);  // the value of Coil Length takes the input
    ASSERT_TRUE(waitForText(" Coil Length   >  4.000 \"   ")) << screen();
    // One key at a time, each echoed before the next is typed.
    std::string typed;
    for (const char c : std::string("3-1/2")) {
        sendLiteral(std::string(1, c));
        typed += c;
        ASSERT_TRUE(waitForText(" Coil Length   >" + typed + "_")) << screen();
    }
    sendKey("Enter");
    ASSERT_TRUE(waitForText(" Coil Length   >  3.500 \"   ")) << screen();

    const std::string before = screen();
    click(5, 3);  // Teflon
    ASSERT_TRUE(waitUntil([&] { return screen() != before; })) << screen();

    click(42, 14);  // the inch sign of Coil Length: millimetres
    ASSERT_TRUE(waitForText(" Coil Length   >   88.9 mm  ")) << screen();
    EXPECT_NE(screen().find(" Coil Diameter     50.8 mm  "), std::string::npos) << screen();

    // Middle click on the units digit of 88.9, then the wheel away from the
    // user, one notch at a time (notches between two polls count as one).
    sendLiteral("\x1b[<1;38;15M\x1b[<1;38;15m");
    sendLiteral("\x1b[<64;21;15M");
    ASSERT_TRUE(waitForText(" Coil Length   >   89.9 mm  ")) << screen();
    sendLiteral("\x1b[<64;21;15M");
    ASSERT_TRUE(waitForText(" Coil Length   >   90.9 mm  ")) << screen();

    sendKey("Escape");
    ASSERT_EQ(exitStatus(), 0);
    CoilDesign expected = defaultDesign();
    expected.dielectricIndex = 3;
    expected.metricUnits = 1;
    expected.coilLength = static_cast<float>(909 * 0.0001);
    const DesignBytes bytes = designToBytes(expected);
    EXPECT_EQ(fileBytes(dir_ / "last.vm"), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

TEST_F(Terminal, OptimizeQThenUndoGivesTheFirstDesignBack) {
    start(69, 18);
    ASSERT_TRUE(waitForText(kMainScreenText)) << screen();
    const std::string first = screen();
    auto rightClick = [&](int column, int row) {
        const std::string at = std::to_string(column + 1) + ";" + std::to_string(row + 1);
        sendLiteral("\x1b[<2;" + at + "M\x1b[<2;" + at + "m");
    };
    rightClick(24, 11);  // Turns
    rightClick(24, 14);  // Coil Length
    ASSERT_TRUE(waitForText("Optimize Q")) << screen();
    click(30, 17);
    ASSERT_TRUE(waitForText("   Undo")) << screen();  // trailing blanks are not captured
    const std::string optimized = screen();
    // The inductance line is unchanged and Q is higher.
    EXPECT_NE(optimized.find(" Inductance        8.75 \u00b5H  "), std::string::npos) << optimized;
    const auto q = [](const std::string& text) {
        const auto at = text.find(" Q      ");
        return at == std::string::npos ? 0.0 : std::stod(text.substr(at + 3, 24));
    };
    EXPECT_GT(q(optimized), q(first)) << optimized;
    click(30, 17);  // Undo
    ASSERT_TRUE(waitForText("   Redo")) << screen();
    // Rows 1 to 17 as at the start: the first design, its marks cleared.
    const auto rows = [](const std::string& text) { return text.substr(0, text.rfind('\n', text.size() - 2)); };
    EXPECT_EQ(rows(screen()), rows(first));
    sendKey("Escape");
    EXPECT_EQ(exitStatus(), 0);
    const DesignBytes bytes = designToBytes(defaultDesign());
    EXPECT_EQ(fileBytes(dir_ / "last.vm"), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// A terminal that cannot put the cursor anywhere is refused as an unknown
// one is: the same message and exit status, and nothing drawn.
TEST_F(Terminal, TerminalWithoutCursorAddressingIsRefusedLikeAnUnknownOne) {
    std::ofstream(dir_ / "nocup.ti") << "velm-nocup|terminal without cursor addressing,\n"
                                        "\tam, cols#80, lines#24,\n\tbel=^G, cr=\\r, clear=\\E[H\\E[2J, cud1=\\n, ind=\\n,\n";
    run("tic -o " + quoted((dir_ / "terminfo").string()) + " " + quoted((dir_ / "nocup.ti").string()));
    ASSERT_TRUE(fs::exists(dir_ / "terminfo")) << "tic could not compile the entry";

    auto refusal = [&](const std::string& environment) {
        start(80, 24, "", environment);
        const int status = exitStatus();
        return std::pair{status, screen()};
    };
    const auto [unknownStatus, unknownScreen] = refusal("TERM=velm-no-such-terminal");
    ASSERT_NE(unknownStatus, 0);
    ASSERT_NE(unknownScreen.find("velm: the interactive program needs a terminal"), std::string::npos)
        << unknownScreen;
    for (const std::string& environment : {std::string("TERM=dumb"), "TERMINFO=" + quoted((dir_ / "terminfo").string()) +
                                                           " TERM=velm-nocup"}) {
        SCOPED_TRACE(environment);
        const auto [status, text] = refusal(environment);
        EXPECT_EQ(status, unknownStatus);
        EXPECT_EQ(text, unknownScreen);  // the message alone: no panel text
        EXPECT_EQ(text.find(kMainScreenText), std::string::npos);
    }
}

// With too few file descriptors the terminal cannot be set up (its wake-up
// pipe and the terminal description): the message says so instead of
// taking the terminal for none, whichever of the two found none left.
TEST_F(Terminal, DescriptorShortageIsNamedNotTakenForAMissingTerminal) {
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    // The sanitizers' runtimes need descriptors of their own (UBSan's check
    // of a dynamic type reads memory through a pipe), so at 4 or 5 they
    // report faults of their own making.
    GTEST_SKIP() << "the sanitizer runtimes need descriptors of their own";
#endif
#endif
    fs::rename(dir_ / "velm", dir_ / "velm.bin");
    for (const int limit : {4, 5}) {
        SCOPED_TRACE(limit);
        std::ofstream(dir_ / "velm") << "#!/bin/sh\nulimit -n " << limit << "\nexec ./velm.bin \"$@\"\n";
        fs::permissions(dir_ / "velm", fs::perms::owner_all);
        start(80, 24);
        EXPECT_EQ(exitStatus(), 1);
        const std::string text = screen();
        EXPECT_NE(text.find("velm: too few file descriptors for the interactive program (ulimit -n is " +
                            std::to_string(limit) + ")"),
                  std::string::npos)
            << text;
        EXPECT_EQ(text.find("needs a terminal"), std::string::npos) << text;
    }
}

// Under the size message the screen cannot be seen, so keys, clicks and
// wheel notches do nothing to the design; Escape still saves and ends.
TEST_F(Terminal, InputUnderTheSizeMessageLeavesTheDesignAlone) {
    start(69, 18);
    ASSERT_TRUE(waitForText(kMainScreenText)) << screen();
    sendLiteral("\x1b[<1;38;15M\x1b[<1;38;15m");  // middle click: the units digit of Coil Length varies
    run(tmux("resize-window -t velm -x 60 -y 15"));
    ASSERT_TRUE(waitForText("69 x 18")) << screen();
    // Typed blind, one at a time: Down to Turns, 7, Enter; wheel notches and
    // a click on Teflon.
    for (const char* key : {"Down", "7", "Enter"}) {
        sendKey(key);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    sendLiteral("\x1b[<64;21;15M");
    sendLiteral("\x1b[<64;21;15M");
    click(5, 3);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    run(tmux("resize-window -t velm -x 69 -y 18"));
    ASSERT_TRUE(waitForText(kMainScreenText)) << screen();
    EXPECT_NE(screen().find(" Coil Length      4.000 \"   "), std::string::npos) << screen();
    EXPECT_NE(screen().find(" Turns            19.00 "), std::string::npos) << screen();

    run(tmux("resize-window -t velm -x 60 -y 15"));
    ASSERT_TRUE(waitForText("69 x 18")) << screen();
    sendKey("Escape");
    EXPECT_EQ(exitStatus(), 0);
    EXPECT_TRUE(terminalRestored());
    const DesignBytes bytes = designToBytes(defaultDesign());
    EXPECT_EQ(fileBytes(dir_ / "last.vm"), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

// Pasted text is typed, one character after another, into the field with
// the marker: not dropped as keys typed ahead, cut at the entry's limit,
// control characters other than Enter left out.
TEST_F(Terminal, PastedTextIsTypedIntoTheField) {
    start(69, 18);
    ASSERT_TRUE(waitForText(kMainScreenText)) << screen();

    const struct {
        const char* name;
        const char* keysBefore;  // moves the marker
        std::string pasted;
        std::string shown;
    } cases[] = {
        {"digits", "", "21\r", " Frequency     > 21.000 MHz "},
        {"Litz form", "Down Down", "330/46\r", " Strands/Gauge > 330/46 "},
        {"longer than the entry limit", "Up Up", "123456789", " Frequency     >1234567_"},
        {"control characters", "", "\x08\x1b" "1\t4\x01.\x7f" "5\r", " Frequency     > 14.500 MHz "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::istringstream keys(c.keysBefore); !keys.eof();) {
            std::string key;
            keys >> key;
            if (key.empty()) continue;
            const std::string before = screen();
            sendKey(key);
            ASSERT_TRUE(waitUntil([&] { return screen() != before; })) << screen();
        }
        paste(c.pasted);
        EXPECT_TRUE(waitForText(c.shown)) << screen();
        if (c.pasted.back() != '\r') {  // the entry stays open: typing goes on after the paste
            sendKey("BSpace");
            EXPECT_TRUE(waitForText(" Frequency     >123456_")) << screen();
            sendKey("Enter");
            ASSERT_TRUE(waitForTextGone("_")) << screen();
        }
    }
    sendKey("Escape");
    EXPECT_EQ(exitStatus(), 0);
    EXPECT_TRUE(terminalRestored());
}

// Keys that reach the program in one write, as an SSH connection delivers
// what was typed while a packet was under way, or as a terminal pastes
// without the paste marks: every character, Backspace and Enter is typed,
// in order; five Down keys (a backlog of auto-repeat) move the marker once;
// an Escape behind a committed entry ends the program and saves.
TEST_F(Terminal, KeysThatArriveTogetherAreAllTyped) {
    start(69, 18);
    ASSERT_TRUE(waitForText(kMainScreenText)) << screen();

    sendLiteral("21\r");
    ASSERT_TRUE(waitForText(" Frequency     > 21.000 MHz ")) << screen();

    sendKey("Down Down Down Down Down");  // one command, one write
    ASSERT_TRUE(waitForText(" Turns         >  19.00 ")) << screen();
    sendLiteral("7");  // comes after the Downs: they have all been read when it shows
    ASSERT_TRUE(waitForText(" Turns         >7_ ")) << screen();
    sendKey("BSpace");
    ASSERT_TRUE(waitForText(" Turns         >  19.00 ")) << screen();

    sendKey("Down");
    ASSERT_TRUE(waitForText(" Wire Gauge    >     12 ")) << screen();
    run(tmux("set-buffer -- " + quoted("330/46\n")));
    run(tmux("paste-buffer -t velm"));  // no -p: no paste marks; the line end becomes Enter
    ASSERT_TRUE(waitForText(" Strands/Gauge > 330/46 ")) << screen();

    sendKey("Up Up");  // one write: once
    ASSERT_TRUE(waitForText(" Turns         >  19.00 ")) << screen();
    sendKey("Up");
    ASSERT_TRUE(waitForText(" Frequency     > 21.000 MHz ")) << screen();
    sendLiteral("3.5\r\x1b");
    EXPECT_EQ(exitStatus(), 0);
    EXPECT_TRUE(terminalRestored());
    const auto saved = fileBytes(dir_ / "last.vm");
    ASSERT_EQ(saved.size(), kDesignBytes);
    const CoilDesign design = designFromBytes(saved.data(), saved.size());
    EXPECT_FLOAT_EQ(design.frequency, 3.5f);
    EXPECT_FLOAT_EQ(design.turns, 19);
    EXPECT_EQ(design.strands, 330);
}

// The options a Linux user tries first; no terminal needed.
TEST(CommandLine, HelpAndVersionPrintAndEndWithZero) {
    for (const char* option : {"--help", "--version"}) {
        const std::string command = std::string(VELM_BINARY) + " " + option + " </dev/null; echo \"exit=$?\"";
        const std::string out = run(command);
        EXPECT_NE(out.find("exit=0"), std::string::npos) << option;
        EXPECT_NE(out.find(std::string(option) == "--help" ? "Usage: velm" : "velm 4.90"), std::string::npos) << out;
    }
}

}  // namespace
}  // namespace velm
