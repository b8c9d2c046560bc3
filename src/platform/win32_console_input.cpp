// Decoding of console input records and the cell conversion for the Win32
// console. Pure: no console calls, so tests can feed recorded records.
#include <windows.h>

#include "platform/console_input.h"
#include "platform/cp437.h"
#include "platform/win32_console.h"
#include "platform/win32_console_records.h"

namespace velm {

namespace {

// The program's extended-key codes are the PC keyboard's scan codes; keys
// whose scan code differs on newer keyboards (F11, F12) or that arrive
// without one (injected input) are found by their virtual key instead.
int extendedCode(WORD virtualKey, WORD scanCode) {
    if ((scanCode >= kScanF1 && scanCode <= kScanF10) || (scanCode >= kScanHome && scanCode <= kScanDelete &&
                                                          scanCode != 0x4A && scanCode != 0x4C && scanCode != 0x4E))
        return scanCode;
    switch (virtualKey) {
        case VK_HOME: return kScanHome;
        case VK_UP: return kScanUp;
        case VK_PRIOR: return kScanPageUp;
        case VK_LEFT: return kScanLeft;
        case VK_RIGHT: return kScanRight;
        case VK_END: return kScanEnd;
        case VK_DOWN: return kScanDown;
        case VK_NEXT: return kScanPageDown;
        case VK_INSERT: return kScanInsert;
        case VK_DELETE: return kScanDelete;
        case VK_F11: return kScanF11;
        case VK_F12: return kScanF12;
        default: break;
    }
    if (virtualKey >= VK_F1 && virtualKey <= VK_F10) return kScanF1 + (virtualKey - VK_F1);
    return 0;
}

void decodeKey(const KEY_EVENT_RECORD& key, std::vector<DecodedInput>& out) {
    const wchar_t c = key.uChar.UnicodeChar;
    // A character composed with Alt and the number pad arrives with the
    // release of Alt; every other key counts when it goes down.
    const bool composed = !key.bKeyDown && key.wVirtualKeyCode == VK_MENU && c != 0;
    if (!key.bKeyDown && !composed) return;
    std::string text;
    if (c != 0 && (c < 32 || c == 127)) {
        text.assign(1, static_cast<char>(c));  // Enter, Backspace, Tab, Escape, Ctrl+letter
    } else if (c != 0) {
        const int byte = unicodeToCp437(static_cast<char32_t>(c));
        if (byte < 0) return;
        text.assign(1, static_cast<char>(byte));
    } else {
        const int code = extendedCode(key.wVirtualKeyCode, key.wVirtualScanCode);
        if (code == 0) return;  // Shift, Ctrl, Alt, Caps Lock and the like
        text = {kExtendedKey, static_cast<char>(code)};
    }
    const int repeats = key.wRepeatCount > 0 ? key.wRepeatCount : 1;
    for (int i = 0; i < repeats; ++i) {
        DecodedInput input;
        input.kind = DecodedInput::kKey;
        input.key = text;
        out.push_back(std::move(input));
    }
}

DecodedInput mouseInput(MouseEvent::Kind kind, const COORD& at) {
    DecodedInput input;
    input.kind = DecodedInput::kMouse;
    input.mouse.kind = kind;
    input.mouse.column = at.X;
    input.mouse.row = at.Y;
    return input;
}

}  // namespace

void ConsoleRecordDecoder::decode(const INPUT_RECORD& record, std::vector<DecodedInput>& out, bool& resized) {
    switch (record.EventType) {
        case KEY_EVENT: decodeKey(record.Event.KeyEvent, out); break;
        case WINDOW_BUFFER_SIZE_EVENT: resized = true; break;
        case MOUSE_EVENT: {
            const MOUSE_EVENT_RECORD& m = record.Event.MouseEvent;
            if (m.dwEventFlags & MOUSE_HWHEELED) break;
            if (m.dwEventFlags & MOUSE_WHEELED) {
                wheelRemainder_ += static_cast<short>(HIWORD(m.dwButtonState));
                while (wheelRemainder_ >= WHEEL_DELTA || wheelRemainder_ <= -WHEEL_DELTA) {
                    const int notch = wheelRemainder_ > 0 ? 1 : -1;
                    wheelRemainder_ -= notch * WHEEL_DELTA;
                    DecodedInput input = mouseInput(MouseEvent::kWheel, m.dwMousePosition);
                    input.mouse.wheel = notch;
                    out.push_back(input);
                }
                break;
            }
            // The console's button bits are the program's: leftmost 1,
            // rightmost 2, second from the left (middle) 4.
            const unsigned now = m.dwButtonState & (kLeftButton | kRightButton | kMiddleButton);
            bool changed = false;
            for (const unsigned button : {kLeftButton, kRightButton, kMiddleButton}) {
                if ((now & button) == (buttons_ & button)) continue;
                DecodedInput input =
                    mouseInput((now & button) ? MouseEvent::kPress : MouseEvent::kRelease, m.dwMousePosition);
                input.mouse.button = button;
                out.push_back(input);
                changed = true;
            }
            buttons_ = now;
            if (!changed) out.push_back(mouseInput(MouseEvent::kMotion, m.dwMousePosition));
            break;
        }
        default: break;  // focus and menu records
    }
}

CHAR_INFO consoleCell(const ScreenCell& cell) {
    CHAR_INFO info{};
    info.Char.UnicodeChar = static_cast<WCHAR>(cp437ToUnicode(cell.character));
    info.Attributes = static_cast<WORD>((cell.foreground & 15) | ((cell.background & 15) << 4));
    return info;
}

std::vector<CellRun> changedRuns(const ScreenCells& shown, const ScreenCells& wanted) {
    std::vector<CellRun> runs;
    for (int row = 0; row < kScreenRows; ++row) {
        int first = -1, last = -1;
        for (int column = 0; column < kScreenColumns; ++column) {
            const int i = row * kScreenColumns + column;
            if (shown[i] == wanted[i]) continue;
            if (first < 0) first = column;
            last = column;
        }
        if (first >= 0) runs.push_back(CellRun{row, first, last});
    }
    return runs;
}

}  // namespace velm
