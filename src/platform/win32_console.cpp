// The Win32 console backend.
//
// Map:
//   Saved             - everything open() changes, as it was, for close()
//                       and for the crash filter
//   open / close      - set-up and tear-down, mirrors of each other
//   present / paint   - the 69 x 18 cells at the top left of the window,
//                       changed cells only; the size message when the
//                       window is too small
//   pump              - reads the waiting input records, handles a resize
//   readKey/readMouse/waitForInput - the ConsoleInput side
//   setTitle/moveTo/position       - the ConsoleWindow side
#include <windows.h>

#include <atomic>
#include <csignal>
#include <deque>
#include <string>

#include "platform/mouse_tracker.h"
#include "platform/terminal_layout.h"
#include "platform/win32_console.h"
#include "platform/win32_console_records.h"
#include "platform/win32_text.h"

namespace velm {

namespace {

constexpr DWORD kQuickEdit = ENABLE_QUICK_EDIT_MODE;
// Not in every SDK's headers: virtual-terminal input turns keys into escape
// sequences, which this backend does not read.
constexpr DWORD kVirtualTerminalInput = 0x0200;

// Everything open() changes, as it was before.
struct Saved {
    HANDLE input = INVALID_HANDLE_VALUE;
    HANDLE output = INVALID_HANDLE_VALUE;  // the screen buffer shown before
    HANDLE screen = INVALID_HANDLE_VALUE;  // the program's own buffer
    DWORD inputMode = 0;
    UINT outputCodePage = 0;
    UINT inputCodePage = 0;
    CONSOLE_CURSOR_INFO cursor{};
    wchar_t title[512] = {};
    HWND window = nullptr;
    LONG style = 0;
    bool styleChanged = false;
};

Saved saved;
std::atomic<bool> consoleChanged{false};

// Puts the console back; safe to call twice and from any thread (the
// first caller wins).
void restoreConsole() {
    if (!consoleChanged.exchange(false)) return;
    ::SetConsoleActiveScreenBuffer(saved.output);
    ::SetConsoleMode(saved.input, saved.inputMode);
    if (saved.outputCodePage != 0) ::SetConsoleOutputCP(saved.outputCodePage);
    if (saved.inputCodePage != 0) ::SetConsoleCP(saved.inputCodePage);
    ::SetConsoleCursorInfo(saved.output, &saved.cursor);
    ::SetConsoleTitleW(saved.title);
    if (saved.window != nullptr) {
        ::GetSystemMenu(saved.window, TRUE);  // the standard menu back
        if (saved.styleChanged) ::SetWindowLongW(saved.window, GWL_STYLE, saved.style);
    }
}

LPTOP_LEVEL_EXCEPTION_FILTER previousFilter = nullptr;

LONG WINAPI crashFilter(EXCEPTION_POINTERS* exception) {
    restoreConsole();
    return previousFilter != nullptr ? previousFilter(exception) : EXCEPTION_CONTINUE_SEARCH;
}

void abortHandler(int signal) {
    restoreConsole();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

class Win32Console final : public Terminal {
public:
    ~Win32Console() override { close(); }

    bool open() override {
        if (open_) return true;
        HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
        HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
        DWORD inputMode = 0, outputMode = 0;
        if (input == INVALID_HANDLE_VALUE || output == INVALID_HANDLE_VALUE || !::GetConsoleMode(input, &inputMode) ||
            !::GetConsoleMode(output, &outputMode))
            return false;
        HANDLE screen = ::CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                                    nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
        if (screen == INVALID_HANDLE_VALUE) return false;

        saved = Saved{};
        saved.input = input;
        saved.output = output;
        saved.screen = screen;
        saved.inputMode = inputMode;
        saved.outputCodePage = ::GetConsoleOutputCP();
        saved.inputCodePage = ::GetConsoleCP();
        ::GetConsoleCursorInfo(output, &saved.cursor);
        ::GetConsoleTitleW(saved.title, static_cast<DWORD>(std::size(saved.title)));
        saved.window = ::GetConsoleWindow();
        consoleChanged = true;
        previousFilter = ::SetUnhandledExceptionFilter(crashFilter);
        std::signal(SIGABRT, abortHandler);

        // Mouse clicks reach the program instead of starting a selection;
        // keys come one at a time as records; Ctrl+C stays with the system,
        // which hands it to the control handler.
        const DWORD mode = ((inputMode & ~(kQuickEdit | ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | kVirtualTerminalInput)) |
                            ENABLE_EXTENDED_FLAGS | ENABLE_MOUSE_INPUT | ENABLE_WINDOW_INPUT | ENABLE_PROCESSED_INPUT);
        ::SetConsoleMode(input, mode);
        ::SetConsoleOutputCP(CP_UTF8);  // anything written to the console meanwhile is UTF-8
        // The cursor hidden in both buffers before the switch, in the
        // program's again after it, and the console window's own caret
        // checked (see dropStaleCaret); close() gives the buffer shown
        // before its cursor back.
        CONSOLE_CURSOR_INFO hidden = saved.cursor;
        if (hidden.dwSize == 0) hidden.dwSize = 25;
        hidden.bVisible = FALSE;
        ::SetConsoleCursorInfo(output, &hidden);
        ::SetConsoleCursorInfo(screen, &hidden);
        ::SetConsoleActiveScreenBuffer(screen);
        fitScreenBuffer();
        ::SetConsoleCursorInfo(screen, &hidden);
        dropStaleCaret(screen, hidden);
        // Fixed size: no maximize box and no size or maximize commands.
        if (saved.window != nullptr) {
            if (HMENU menu = ::GetSystemMenu(saved.window, FALSE)) {
                ::DeleteMenu(menu, SC_MAXIMIZE, MF_BYCOMMAND);
                ::DeleteMenu(menu, SC_SIZE, MF_BYCOMMAND);
            }
            saved.style = ::GetWindowLongW(saved.window, GWL_STYLE);
            if (saved.style & WS_MAXIMIZEBOX) {
                saved.styleChanged = true;
                ::SetWindowLongW(saved.window, GWL_STYLE, saved.style & ~WS_MAXIMIZEBOX);
            }
        }
        ::FlushConsoleInputBuffer(input);
        input_ = input;
        screen_ = screen;
        open_ = true;
        layout();
        return true;
    }

    void close() override {
        if (!open_) return;
        open_ = false;
        restoreConsole();
        ::SetUnhandledExceptionFilter(previousFilter);
        std::signal(SIGABRT, SIG_DFL);
        ::CloseHandle(screen_);
        screen_ = INVALID_HANDLE_VALUE;
    }

    void notifyResize() override { resizePending_ = true; }
    void notifySuspend() override {}  // a Windows console has no job control

    void present(const ScreenCells& cells) override {
        for (int i = 0; i < kScreenRows * kScreenColumns; ++i) wanted_[i] = cells[i];
        if (!open_) return;
        if (resizePending_.exchange(false)) layout();
        paint();
    }

    bool readKey(std::string& text) override {
        pump();
        if (keys_.empty()) return false;
        text = std::move(keys_.front());
        keys_.pop_front();
        return true;
    }

    bool readMouse(MouseReading& reading) override {
        pump();
        reading = mouse_.next();
        return true;
    }

    unsigned heldButtons() override {
        pump();
        return mouse_.heldButtons();
    }

    void waitForInput(int timeoutMs) override {
        pump();
        if (!keys_.empty() || mouse_.pending() || !open_) return;
        ::WaitForSingleObject(input_, timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs));
    }

    void setTitle(std::string_view title) override { ::SetConsoleTitleW(utf8ToWide(title).c_str()); }

    // Asynchronous: the console host's window belongs to another process,
    // and a host that ignores moves (or hangs) must not hold the program.
    void moveTo(std::int32_t packed) override {
        if (saved.window == nullptr) return;
        ::SetWindowPos(saved.window, nullptr, windowLeft(packed), windowTop(packed), 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW | SWP_NOACTIVATE | SWP_ASYNCWINDOWPOS);
    }

    std::optional<std::int32_t> position() override {
        RECT rect{};
        if (saved.window == nullptr || !::GetWindowRect(saved.window, &rect)) return std::nullopt;
        return packWindowPosition({rect.left, rect.top});
    }

private:
    // Wine's console window draws the cursor as a caret of its own, and
    // keeps the one it made for the buffer shown before when the switch, a
    // new buffer size and a hidden cursor reach it in one update: a cursor
    // blinked in the top left cell although the program's buffer has it
    // hidden. While the window still shows a caret, the cursor is shown and
    // hidden again, each long enough for the window to take it in (it
    // updates within 50 ms), at most four times. A console window without
    // a caret of its own (Windows' own) costs one look.
    static void dropStaleCaret(HANDLE screen, CONSOLE_CURSOR_INFO hidden) {
        const auto caretShown = [] {
            GUITHREADINFO info{};
            info.cbSize = sizeof info;
            const DWORD thread = saved.window != nullptr ? ::GetWindowThreadProcessId(saved.window, nullptr) : 0;
            return thread != 0 && ::GetGUIThreadInfo(thread, &info) && info.hwndCaret == saved.window &&
                   (info.flags & GUI_CARETBLINKING) != 0;
        };
        CONSOLE_CURSOR_INFO shown = hidden;
        shown.bVisible = TRUE;
        for (int attempt = 0; attempt < 4 && caretShown(); ++attempt) {
            ::SetConsoleCursorInfo(screen, &shown);
            ::Sleep(60);
            ::SetConsoleCursorInfo(screen, &hidden);
            ::Sleep(60);
        }
    }

    // The program's buffer as large as the window shows, at least 69 x 18
    // when the window can grow that far, so that nothing scrolls.
    void fitScreenBuffer() {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (!::GetConsoleScreenBufferInfo(saved.output, &info)) return;
        const SHORT columns = static_cast<SHORT>(info.srWindow.Right - info.srWindow.Left + 1);
        const SHORT rows = static_cast<SHORT>(info.srWindow.Bottom - info.srWindow.Top + 1);
        ::SetConsoleScreenBufferSize(saved.screen, COORD{columns, rows});
        SMALL_RECT window{0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
        ::SetConsoleWindowInfo(saved.screen, TRUE, &window);
        if (columns >= kScreenColumns && rows >= kScreenRows) return;
        const COORD largest = ::GetLargestConsoleWindowSize(saved.screen);
        const SHORT wantColumns = columns > kScreenColumns ? columns : kScreenColumns;
        const SHORT wantRows = rows > kScreenRows ? rows : kScreenRows;
        if (largest.X < wantColumns || largest.Y < wantRows) return;
        ::SetConsoleScreenBufferSize(saved.screen, COORD{wantColumns, wantRows});
        window = SMALL_RECT{0, 0, static_cast<SHORT>(wantColumns - 1), static_cast<SHORT>(wantRows - 1)};
        ::SetConsoleWindowInfo(saved.screen, TRUE, &window);
    }

    // Learns the window's size and place in the buffer and repaints all.
    void layout() {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        if (!::GetConsoleScreenBufferInfo(screen_, &info)) return;
        originX_ = info.srWindow.Left;
        originY_ = info.srWindow.Top;
        columns_ = info.srWindow.Right - info.srWindow.Left + 1;
        rows_ = info.srWindow.Bottom - info.srWindow.Top + 1;
        // Clear the whole buffer in grey on black, then draw everything.
        DWORD written = 0;
        const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
        ::FillConsoleOutputCharacterW(screen_, L' ', cells, COORD{0, 0}, &written);
        ::FillConsoleOutputAttribute(screen_, 7, cells, COORD{0, 0}, &written);
        for (auto& cell : shown_) cell = ScreenCell{};
        fits_ = terminalFitsScreen(columns_, rows_);
        if (!fits_) {
            for (const MessageLine& line : sizeMessage(columns_, rows_)) {
                const std::wstring text = utf8ToWide(line.text);
                ::WriteConsoleOutputCharacterW(screen_, text.c_str(), static_cast<DWORD>(text.size()),
                                               COORD{static_cast<SHORT>(originX_ + line.column),
                                                     static_cast<SHORT>(originY_ + line.row)},
                                               &written);
            }
        }
        CONSOLE_CURSOR_INFO hidden{};
        ::GetConsoleCursorInfo(screen_, &hidden);
        hidden.bVisible = FALSE;
        ::SetConsoleCursorInfo(screen_, &hidden);
    }

    void paint() {
        if (!fits_) return;
        CHAR_INFO row[kScreenColumns];
        for (const CellRun& run : changedRuns(shown_, wanted_)) {
            const int width = run.last - run.first + 1;
            for (int c = 0; c < width; ++c) {
                const int i = run.row * kScreenColumns + run.first + c;
                row[c] = consoleCell(wanted_[i]);
                shown_[i] = wanted_[i];
            }
            SMALL_RECT target{static_cast<SHORT>(originX_ + run.first), static_cast<SHORT>(originY_ + run.row),
                              static_cast<SHORT>(originX_ + run.last), static_cast<SHORT>(originY_ + run.row)};
            ::WriteConsoleOutputW(screen_, row, COORD{static_cast<SHORT>(width), 1}, COORD{0, 0}, &target);
        }
    }

    // Takes every waiting input record without blocking.
    void pump() {
        if (!open_) return;
        INPUT_RECORD records[64];
        for (;;) {
            DWORD waiting = 0;
            if (!::GetNumberOfConsoleInputEvents(input_, &waiting) || waiting == 0) break;
            DWORD read = 0;
            if (!::ReadConsoleInputW(input_, records, static_cast<DWORD>(std::size(records)), &read) || read == 0)
                break;
            bool resized = false;
            decoded_.clear();
            for (DWORD i = 0; i < read; ++i) decoder_.decode(records[i], decoded_, resized);
            for (DecodedInput& input : decoded_) {
                if (input.kind == DecodedInput::kKey) {
                    keys_.push_back(std::move(input.key));
                } else if (input.kind == DecodedInput::kMouse) {
                    input.mouse.column -= originX_;
                    input.mouse.row -= originY_;
                    mouse_.add(input.mouse);
                }
            }
            if (resized) {
                layout();
                paint();
            }
        }
        if (resizePending_.exchange(false)) {
            layout();
            paint();
        }
    }

    bool open_ = false;
    HANDLE input_ = INVALID_HANDLE_VALUE;
    HANDLE screen_ = INVALID_HANDLE_VALUE;
    int originX_ = 0, originY_ = 0;
    int columns_ = 0, rows_ = 0;
    bool fits_ = false;
    std::atomic<bool> resizePending_{false};
    ScreenCells wanted_{};
    ScreenCells shown_{};
    ConsoleRecordDecoder decoder_;
    std::vector<DecodedInput> decoded_;
    std::deque<std::string> keys_;
    MouseTracker mouse_;
};

}  // namespace

std::unique_ptr<Terminal> makeWin32Console() { return std::make_unique<Win32Console>(); }

}  // namespace velm
