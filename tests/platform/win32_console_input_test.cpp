// The Win32 console's input records as the console delivers them (recorded
// from a console host, including the wheel and the right button, which
// wine's console does not send) decoded into the program's keys and mouse
// readings; the cells it writes; the control events it maps.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/mouse_tracker.h"
#include "platform/win32_console.h"
#include "platform/win32_console_records.h"

namespace velm {
namespace {

INPUT_RECORD keyRecord(bool down, WORD virtualKey, WORD scanCode, wchar_t c, WORD repeat = 1, DWORD state = 0) {
    INPUT_RECORD r{};
    r.EventType = KEY_EVENT;
    r.Event.KeyEvent.bKeyDown = down;
    r.Event.KeyEvent.wRepeatCount = repeat;
    r.Event.KeyEvent.wVirtualKeyCode = virtualKey;
    r.Event.KeyEvent.wVirtualScanCode = scanCode;
    r.Event.KeyEvent.uChar.UnicodeChar = c;
    r.Event.KeyEvent.dwControlKeyState = state;
    return r;
}

INPUT_RECORD mouseRecord(short column, short row, DWORD buttons, DWORD flags = 0) {
    INPUT_RECORD r{};
    r.EventType = MOUSE_EVENT;
    r.Event.MouseEvent.dwMousePosition = COORD{column, row};
    r.Event.MouseEvent.dwButtonState = buttons;
    r.Event.MouseEvent.dwEventFlags = flags;
    return r;
}

INPUT_RECORD wheelRecord(short column, short row, short delta, DWORD buttons = 0) {
    return mouseRecord(column, row, (static_cast<DWORD>(static_cast<WORD>(delta)) << 16) | buttons, MOUSE_WHEELED);
}

// What one read of the console gives the program: every key, and the mouse
// readings in the order the program polls them.
struct Read {
    std::vector<std::string> keys;
    std::vector<MouseReading> mouse;
    bool resized = false;
};

Read decodeAll(ConsoleRecordDecoder& decoder, const std::vector<INPUT_RECORD>& records) {
    std::vector<DecodedInput> out;
    Read read;
    for (const INPUT_RECORD& r : records) decoder.decode(r, out, read.resized);
    MouseTracker tracker;
    for (const DecodedInput& d : out) {
        if (d.kind == DecodedInput::kKey) read.keys.push_back(d.key);
        if (d.kind == DecodedInput::kMouse) tracker.add(d.mouse);
    }
    while (tracker.pending()) read.mouse.push_back(tracker.next());
    return read;
}

TEST(ConsoleRecords, KeysBecomeTheProgramsKeyCodes) {
    const DWORD enhanced = ENHANCED_KEY;
    const struct {
        const char* name;
        INPUT_RECORD record;
        std::vector<std::string> keys;
    } cases[] = {
        {"letter", keyRecord(true, 'A', 0x1E, L'a'), {"a"}},
        {"digit", keyRecord(true, '5', 0x06, L'5'), {"5"}},
        {"Enter", keyRecord(true, VK_RETURN, 0x1C, L'\r'), {"\r"}},
        {"Backspace", keyRecord(true, VK_BACK, 0x0E, L'\b'), {"\b"}},
        {"Escape", keyRecord(true, VK_ESCAPE, 0x01, 0x1B), {"\x1B"}},
        {"Up", keyRecord(true, VK_UP, 0x48, 0, 1, enhanced), {"\xFF\x48"}},
        {"Page Up", keyRecord(true, VK_PRIOR, 0x49, 0, 1, enhanced), {"\xFF\x49"}},
        {"Home", keyRecord(true, VK_HOME, 0x47, 0, 1, enhanced), {"\xFF\x47"}},
        {"Down on the number pad", keyRecord(true, VK_DOWN, 0x50, 0), {"\xFF\x50"}},
        {"Delete", keyRecord(true, VK_DELETE, 0x53, 0, 1, enhanced), {"\xFF\x53"}},
        {"F1", keyRecord(true, VK_F1, 0x3B, 0), {"\xFF\x3B"}},
        {"F12 by its virtual key", keyRecord(true, VK_F12, 0x58, 0), {"\xFF\x86"}},
        {"injected Left without a scan code", keyRecord(true, VK_LEFT, 0, 0), {"\xFF\x4B"}},
        {"micro sign into code page 437", keyRecord(true, 'M', 0x32, L'\u00B5', 1, RIGHT_ALT_PRESSED), {"\xE6"}},
        {"ohm sign", keyRecord(true, 0, 0, L'\u03A9'), {"\xEA"}},
        {"held key repeats", keyRecord(true, '7', 0x08, L'7', 3), {"7", "7", "7"}},
        {"character not in code page 437", keyRecord(true, 0, 0, L'\u4E2D'), {}},
        {"Shift alone", keyRecord(true, VK_SHIFT, 0x2A, 0), {}},
        {"Ctrl alone", keyRecord(true, VK_CONTROL, 0x1D, 0), {}},
        {"key released", keyRecord(false, 'A', 0x1E, L'a'), {}},
        {"Alt and the number pad compose on release", keyRecord(false, VK_MENU, 0x38, L'\u00E9'), {"\x82"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleRecordDecoder decoder;
        const Read read = decodeAll(decoder, {c.record});
        EXPECT_EQ(read.keys, c.keys);
        EXPECT_TRUE(read.mouse.empty());
    }
}

TEST(ConsoleRecords, PressAndReleaseInOneReadAreTwoReadings) {
    ConsoleRecordDecoder decoder;
    const Read read = decodeAll(decoder, {mouseRecord(3, 11, FROM_LEFT_1ST_BUTTON_PRESSED), mouseRecord(3, 11, 0)});
    ASSERT_EQ(read.mouse.size(), 2u);
    EXPECT_EQ(read.mouse[0], (MouseReading{3, 11, 0, kLeftButton}));
    EXPECT_EQ(read.mouse[1], (MouseReading{3, 11, 0, 0}));
}

TEST(ConsoleRecords, RightAndMiddleButtonsAndADoubleClick) {
    ConsoleRecordDecoder decoder;
    const Read read = decodeAll(decoder, {
        mouseRecord(40, 2, RIGHTMOST_BUTTON_PRESSED),
        mouseRecord(40, 2, 0),
        mouseRecord(41, 2, FROM_LEFT_2ND_BUTTON_PRESSED),
        mouseRecord(41, 2, 0),
        mouseRecord(5, 6, FROM_LEFT_1ST_BUTTON_PRESSED),
        mouseRecord(5, 6, 0),
        mouseRecord(5, 6, FROM_LEFT_1ST_BUTTON_PRESSED, DOUBLE_CLICK),
        mouseRecord(5, 6, 0),
    });
    const std::vector<unsigned> buttons{kRightButton, 0, kMiddleButton, 0, kLeftButton, 0, kLeftButton, 0};
    ASSERT_EQ(read.mouse.size(), buttons.size());
    for (std::size_t i = 0; i < buttons.size(); ++i) EXPECT_EQ(read.mouse[i].buttons, buttons[i]) << i;
    EXPECT_EQ(read.mouse[0].column, 40);
    EXPECT_EQ(read.mouse[2].column, 41);
}

TEST(ConsoleRecords, WheelCountsNotchesFromTheHighWordOfTheButtonState) {
    ConsoleRecordDecoder decoder;
    // One notch away from the user, two towards it with the left button held
    // (the low word keeps the buttons), then a fine wheel's half notches.
    Read read = decodeAll(decoder, {wheelRecord(20, 9, 120)});
    ASSERT_EQ(read.mouse.size(), 1u);
    EXPECT_EQ(read.mouse[0], (MouseReading{20, 9, 1, 0}));
    read = decodeAll(decoder, {wheelRecord(20, 9, -240, FROM_LEFT_1ST_BUTTON_PRESSED)});
    ASSERT_EQ(read.mouse.size(), 1u);
    EXPECT_EQ(read.mouse[0].wheel, -2);  // this read's tracker starts at 0
    EXPECT_EQ(read.mouse[0].buttons, 0u);  // no button change from a wheel record
    EXPECT_TRUE(decodeAll(decoder, {wheelRecord(20, 9, 60)}).mouse.empty());
    read = decodeAll(decoder, {wheelRecord(20, 9, 60)});
    ASSERT_EQ(read.mouse.size(), 1u);
    EXPECT_EQ(read.mouse[0].wheel, 1);
    // A horizontal wheel is not the wheel.
    EXPECT_TRUE(decodeAll(decoder, {mouseRecord(1, 1, 120u << 16, MOUSE_HWHEELED)}).mouse.empty());
}

TEST(ConsoleRecords, MotionMovesTheReadingAndAResizeIsReported) {
    ConsoleRecordDecoder decoder;
    INPUT_RECORD resize{};
    resize.EventType = WINDOW_BUFFER_SIZE_EVENT;
    resize.Event.WindowBufferSizeEvent.dwSize = COORD{69, 18};
    INPUT_RECORD focus{};
    focus.EventType = FOCUS_EVENT;
    const Read read = decodeAll(decoder, {mouseRecord(10, 4, 0, MOUSE_MOVED), focus, resize});
    ASSERT_EQ(read.mouse.size(), 1u);
    EXPECT_EQ(read.mouse[0], (MouseReading{10, 4, 0, 0}));
    EXPECT_TRUE(read.resized);
    EXPECT_TRUE(read.keys.empty());
}

TEST(ConsoleCells, CodePage437AndColoursBecomeCharactersAndAttributes) {
    const struct {
        ScreenCell cell;
        wchar_t character;
        WORD attributes;
    } cases[] = {
        {{'A', 7, 0}, L'A', FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE},
        {{0xE6, 15, 1}, L'\u00B5', FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE | FOREGROUND_INTENSITY |
                                      BACKGROUND_BLUE},
        {{0xEA, 14, 4}, L'\u03A9', FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_INTENSITY | BACKGROUND_RED},
        {{0xDB, 0, 7}, L'\u2588', BACKGROUND_RED | BACKGROUND_GREEN | BACKGROUND_BLUE},
        {{'>', 11, 5}, L'>', FOREGROUND_GREEN | FOREGROUND_BLUE | FOREGROUND_INTENSITY | BACKGROUND_RED |
                                 BACKGROUND_BLUE},
        {{' ', 8, 2}, L' ', FOREGROUND_INTENSITY | BACKGROUND_GREEN},
    };
    for (const auto& c : cases) {
        const CHAR_INFO info = consoleCell(c.cell);
        EXPECT_EQ(info.Char.UnicodeChar, c.character) << int(c.cell.character);
        EXPECT_EQ(info.Attributes, c.attributes) << int(c.cell.character);
    }
}

TEST(ConsoleCells, OnlyTheChangedPartOfEachRowIsWritten) {
    ScreenCells shown{}, wanted{};
    EXPECT_TRUE(changedRuns(shown, wanted).empty());
    wanted[2 * kScreenColumns + 5].character = 'x';
    wanted[2 * kScreenColumns + 60].foreground = 12;
    wanted[17 * kScreenColumns + 68].background = 3;
    EXPECT_EQ(changedRuns(shown, wanted), (std::vector<CellRun>{{2, 5, 60}, {17, 68, 68}}));
}

TEST(ConsoleControl, EveryControlEventSavesThroughTheSameEvents) {
    EXPECT_EQ(controlEventFor(CTRL_C_EVENT), ControlEvent::kInterrupt);
    EXPECT_EQ(controlEventFor(CTRL_BREAK_EVENT), ControlEvent::kInterrupt);
    EXPECT_EQ(controlEventFor(CTRL_CLOSE_EVENT), ControlEvent::kHangUp);
    EXPECT_EQ(controlEventFor(CTRL_LOGOFF_EVENT), ControlEvent::kTerminate);
    EXPECT_EQ(controlEventFor(CTRL_SHUTDOWN_EVENT), ControlEvent::kTerminate);
    EXPECT_EQ(controlEventFor(42), std::nullopt);
}

}  // namespace
}  // namespace velm
