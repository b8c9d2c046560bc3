// The native program's screen after a script of keys and mouse events, for
// the page's tests to compare with (tests/web/page_test.js): the whole
// program (start-up, the main loop, the console panels) on the in-memory
// console and files, the optimizer seeded with a fixed counter, as the page
// is with ?seed=N. Prints the last screen as JSON: its rows (code page 437
// as UTF-8, control bytes as spaces, as the page's text mirror has them)
// and every cell's byte, foreground and background, in hexadecimal.
//
//   velm_screen_replay SEED < SCRIPT
//
// The script, one step a line ('#' starts a comment), the same for both:
//   type TEXT            each character of TEXT, a key at a time
//   key NAME             Enter, Escape, Backspace, Tab, ArrowUp, ArrowDown,
//                        ArrowLeft, ArrowRight, Home, End, PageUp, PageDown,
//                        Insert, Delete, F1 to F10
//   click BUTTON C R     left, right or middle, on cell column C, row R (0-based)
//   wheel N C R          N notches (+ away from the user), one at a time
//   reload               the program ends as the page is left, and starts again
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/program.h"
#include "app/screen_panels.h"
#include "app/startup.h"
#include "model/evaluation_pool.h"
#include "optimize/optimizer.h"
#include "optimize/random_generator.h"
#include "platform/cp437.h"
#include "platform/memory_console.h"
#include "platform/memory_files.h"
#include "platform/process.h"
#include "platform/random_seed.h"
#include "platform/state_lock.h"

namespace {

using namespace velm;

struct ProgramEnd {};

const std::map<std::string, std::string>& keyTexts() {
    static const std::map<std::string, std::string> texts = {
        {"Enter", "\r"}, {"Escape", "\x1B"}, {"Backspace", "\b"}, {"Tab", "\t"},
        {"ArrowUp", "\xFFH"}, {"ArrowDown", "\xFFP"}, {"ArrowLeft", "\xFFK"}, {"ArrowRight", "\xFFM"},
        {"Home", "\xFFG"}, {"End", "\xFFO"}, {"PageUp", "\xFFI"}, {"PageDown", "\xFFQ"},
        {"Insert", "\xFFR"}, {"Delete", "\xFFS"},
        {"F1", "\xFF;"}, {"F2", "\xFF<"}, {"F3", "\xFF="}, {"F4", "\xFF>"}, {"F5", "\xFF?"},
        {"F6", "\xFF@"}, {"F7", "\xFF""A"}, {"F8", "\xFF""B"}, {"F9", "\xFF""C"}, {"F10", "\xFF""D"},
    };
    return texts;
}

unsigned buttonBit(const std::string& word) {
    if (word == "left") return kLeftButton;
    if (word == "right") return kRightButton;
    return word == "middle" ? kMiddleButton : 0u;
}

// The script's steps as arrivals, one run of the program per reload.
bool readScript(std::istream& in, std::vector<MemoryConsoleInput>& runs) {
    runs.emplace_back();
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string step;
        words >> step;
        MemoryConsoleInput& input = runs.back();
        if (step == "type") {
            for (const char c : line.substr(5)) input.key(std::string(1, c));
        } else if (step == "key") {
            std::string name;
            words >> name;
            const auto it = keyTexts().find(name);
            if (it == keyTexts().end()) return std::fprintf(stderr, "line %d: no key %s\n", number, name.c_str()), false;
            input.key(it->second);
        } else if (step == "click") {
            std::string button;
            int column = -1, row = -1;
            words >> button >> column >> row;
            if (!buttonBit(button) || column < 0 || row < 0) return std::fprintf(stderr, "line %d: bad click\n", number), false;
            input.press(buttonBit(button), column, row).release(buttonBit(button), column, row);
        } else if (step == "wheel") {
            int notches = 0, column = -1, row = -1;
            words >> notches >> column >> row;
            for (int i = 0; i < (notches < 0 ? -notches : notches); ++i) input.wheel(notches < 0 ? -1 : 1, column, row);
        } else if (step == "reload") {
            runs.emplace_back();
        } else {
            return std::fprintf(stderr, "line %d: no step %s\n", number, step.c_str()), false;
        }
    }
    return true;
}

std::string jsonString(const std::string& utf8) {
    std::string out = "\"";
    for (const char c : utf8) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: velm_screen_replay SEED < SCRIPT\n");
        return 2;
    }
    const std::uint64_t seed = std::stoull(argv[1]);
    std::vector<MemoryConsoleInput> runs;
    if (!readScript(std::cin, runs)) return 2;

    MemoryFileSystem files;
    MemoryTextScreen screen;
    EvaluationPool pool(optimizerThreadCount(usableProcessorCount()));
    for (MemoryConsoleInput& input : runs) {
        MemoryConsoleWindow window;
        MemoryControlEvents control{input};
        ConsolePanels panels;
        Program program;
        StartUpEnvironment environment;
        environment.files = &files;
        environment.stateDirectory = [] { return std::string("/velm"); };
        environment.panels = &panels;
        environment.seedRandom = [seed](RandomGenerator& g) {
            FixedSeedSource source(seed, false);
            seedRandom(g, source);
        };
        environment.openConsole = [&](Console& console) {
            program.state.evaluationPool = &pool;
            console.screen = &screen;
            console.input = &input;
            console.window = &window;
            console.controlEvents = &control;
            console.endProcess = [](int, const std::string&) { throw ProgramEnd{}; };
            return true;
        };
        // The script's end is the window's close request: saved, ended.
        try {
            startUp(program, {}, environment);
        } catch (const ProgramEnd&) {
            giveUpStateLock();
        }
    }

    std::string rows, cells;
    for (int row = 1; row <= kScreenRows; ++row) {
        std::string text;
        for (int column = 1; column <= kScreenColumns; ++column) {
            const ScreenCell& cell = screen.cell(row, column);
            appendUtf8(text, cell.character < 32 ? U' ' : cp437ToUnicode(cell.character));
            char hex[7];
            std::snprintf(hex, sizeof hex, "%02x%02x%02x", cell.character, cell.foreground, cell.background);
            cells += hex;
        }
        rows += (row > 1 ? ",\n    " : "") + jsonString(text);
    }
    std::printf("{\"rows\": [\n    %s],\n \"cells\": \"%s\"}\n", rows.c_str(), cells.c_str());
    return 0;
}
