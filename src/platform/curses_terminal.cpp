// The terminal backend: output through ncursesw, input read from the
// terminal directly and decoded by InputDecoder (ncurses' own key and mouse
// decoding would fold a press and a release into one click, keep only the
// newest of several mouse reports and delay Escape).
//
// Map:
//   CrashRestore      - what a crash signal writes to give the terminal back
//   open / close      - set-up and tear-down, mirrors of each other
//   present / paint   - the 69 x 18 cells at the top left, changed cells only;
//                       the size message when the terminal is too small
//   pump              - reads what the terminal sent, handles a resize
//   readKey/readMouse/waitForInput - the ConsoleInput side
//   setTitle/moveTo/position       - the ConsoleWindow side (xterm window ops)
//   sixelImages ... endPictures    - the TerminalGraphics side: the device-
//                                    attributes query, the pixel size, the
//                                    screen lent to sixel pictures
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <utility>

#include "platform/cp437.h"
#include "platform/input_decoder.h"
#include "platform/mouse_tracker.h"
#include "platform/terminal.h"
#include "platform/terminal_layout.h"

// Last: curses and terminfo define macros with common names.
#include <curses.h>
#include <term.h>
#undef clear
#undef erase
#undef timeout
#undef columns
#undef lines
#undef buttons

namespace velm {

namespace {

// xterm sequences written directly to the terminal.
constexpr const char kMouseOn[] = "\x1b[?1000h\x1b[?1006h";  // press/release/wheel, SGR coordinates
constexpr const char kMouseOff[] = "\x1b[?1006l\x1b[?1000l";
constexpr const char kPasteOn[] = "\x1b[?2004h";  // pasted text between marks
constexpr const char kPasteOff[] = "\x1b[?2004l";
constexpr const char kTitlePush[] = "\x1b[22;0t";
constexpr const char kTitlePop[] = "\x1b[23;0t";
constexpr const char kPositionQuery[] = "\x1b[13t";
// The text area's size in pixels, the largest sixel image, then the primary
// device attributes: a terminal answers in order, so the first two (if it
// answers them at all) have come when the attributes come.
constexpr const char kGraphicsQuery[] = "\x1b[14t\x1b[?2;1S\x1b[c";
constexpr int kAttributesWaitMilliseconds = 100;

void writeAll(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}
void writeText(const std::string& text) { writeAll(text.data(), text.size()); }

std::uint64_t monotonicMilliseconds() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// What a crash signal needs to give the terminal back, prepared at open()
// so that the handler only calls write, tcsetattr and raise.
struct CrashRestore {
    char text[256] = {};
    std::size_t length = 0;
    termios modes{};
    volatile sig_atomic_t armed = 0;
};
CrashRestore crashRestore;

// The signals a fault raises. The other ending signals, SIGQUIT among them,
// are control events (posix_control_events.cpp): they save and end.
constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

extern "C" void onCrashSignal(int signal) {
    if (crashRestore.armed) {
        crashRestore.armed = 0;
        [[maybe_unused]] const ssize_t n = ::write(STDOUT_FILENO, crashRestore.text, crashRestore.length);
        ::tcsetattr(STDIN_FILENO, TCSANOW, &crashRestore.modes);
    }
    ::raise(signal);  // the handler was reset to the default: the crash takes its course
}

void appendCapability(std::string& out, const char* name) {
    const char* value = ::tigetstr(const_cast<char*>(name));
    if (value != nullptr && value != reinterpret_cast<const char*>(-1)) out += value;
}

// A terminal that cannot put the cursor at a cell (TERM=dumb, a printing
// terminal) cannot show the screen: curses would draw it as one long line.
// Looked up before anything is sent to it.
bool canAddressCursor() {
    int status = 0;
    if (::setupterm(nullptr, STDOUT_FILENO, &status) != OK) return false;
    const char* cup = ::tigetstr(const_cast<char*>("cup"));
    const bool addressable = cup != nullptr && cup != reinterpret_cast<const char*>(-1);
    ::del_curterm(cur_term);
    return addressable;
}

class CursesTerminal final : public Terminal, public TerminalGraphics {
public:
    ~CursesTerminal() override {
        close();
        closeWake();
    }

    bool open() override {
        if (open_) return true;
        if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) return false;
        termios modes{};
        if (::tcgetattr(STDIN_FILENO, &modes) != 0) return false;
        // The wake-up pipe lives as long as the object: a control thread
        // may still write to it while the terminal is being closed.
        if (wake_[0] < 0 && ::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) return false;

        if (!canAddressCursor()) return false;
        screen_ = ::newterm(nullptr, stdout, stdin);
        if (screen_ == nullptr) return false;
        open_ = true;
        const char* codeset = ::nl_langinfo(CODESET);
        utf8_ = codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
        ::cbreak();  // keeps ISIG: Ctrl+C arrives as SIGINT
        ::noecho();
        ::nonl();    // Enter stays 13
        ::typeahead(-1);
        ::intrflush(stdscr, FALSE);
        ::leaveok(stdscr, TRUE);
        ::curs_set(0);
        if (::has_colors()) {
            ::start_color();
            colors16_ = COLORS >= 16;
        }
        columns_ = COLS;
        rows_ = LINES;
        ::erase();
        ::refresh();  // enters the alternate screen and flushes curses' output

        std::string restore = std::string(kMouseOff) + kPasteOff;
        restore += kTitlePop;
        appendCapability(restore, "sgr0");
        appendCapability(restore, "cnorm");
        appendCapability(restore, "rmcup");
        crashRestore.length = restore.size() < sizeof crashRestore.text ? restore.size() : 0;
        std::memcpy(crashRestore.text, restore.data(), crashRestore.length);
        crashRestore.modes = modes;
        crashRestore.armed = 1;
        for (int signal : kCrashSignals) {
            struct sigaction action{};
            action.sa_handler = onCrashSignal;
            action.sa_flags = SA_RESETHAND | SA_NODEFER;
            sigemptyset(&action.sa_mask);
            ::sigaction(signal, &action, nullptr);
        }

        writeText(std::string(kTitlePush) + kMouseOn + kPasteOn + kPositionQuery);
        lastQuery_ = monotonicMilliseconds();
        return true;
    }

    void close() override {
        if (!open_.exchange(false)) return;
        crashRestore.armed = 0;
        for (int signal : kCrashSignals) ::signal(signal, SIG_DFL);
        writeText(std::string(kMouseOff) + kPasteOff + kTitlePop);
        ::curs_set(1);
        ::endwin();
        ::delscreen(screen_);
        screen_ = nullptr;
    }

    void notifyResize() override { wake('r'); }
    void notifySuspend() override { wake('s'); }
    TerminalGraphics* graphics() override { return this; }

    // --- TextScreen ---------------------------------------------------------

    void present(const ScreenCells& cells) override {
        if (!open_) return;
        std::memcpy(wanted_, cells, sizeof wanted_);
        haveCells_ = true;
        paint();
    }

    // --- ConsoleInput -------------------------------------------------------

    // A pasted key is given only by a read that follows a read without a
    // key: one per wait of the main loop, so that dropping the keys typed
    // ahead (reading until none is left) leaves the rest of a paste.
    bool readKey(std::string& text) override {
        pump();
        const bool afterKey = lastReadGaveKey_;
        lastReadGaveKey_ = false;
        if (keys_.empty() || (keys_.front().pasted && afterKey)) return false;
        text = std::move(keys_.front().text);
        keys_.pop_front();
        lastReadGaveKey_ = true;
        return true;
    }

    void handleNotices() override { handleWakeReasons(); }

    bool readMouse(MouseReading& reading) override {
        pump();
        reading = mouse_.next();
        // Clicks on a terminal too small to show the screen hit nothing.
        return terminalFitsScreen(columns_, rows_);
    }

    unsigned heldButtons() override {
        pump();
        return mouse_.heldButtons();
    }

    void waitForInput(int timeoutMs) override {
        if (!open_ || !keys_.empty() || mouse_.pending()) return;
        int limit = timeoutMs;
        if (decoder_.pending()) {
            const auto waited = static_cast<int>(monotonicMilliseconds() - pendingSince_);
            const int rest = waited >= kEscapeWaitMilliseconds ? 0 : kEscapeWaitMilliseconds - waited;
            limit = limit < 0 ? rest : (limit < rest ? limit : rest);
        }
        pollfd fds[2] = {{wake_[0], POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        const nfds_t count = inputClosed_ ? 1 : 2;
        while (::poll(fds, count, limit) < 0 && errno == EINTR) {
        }
    }

    // --- ConsoleWindow ------------------------------------------------------

    void setTitle(std::string_view title) override {
        if (!open_) return;
        std::string text = "\x1b]2;";
        for (char c : title)
            if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) text += c;
        text += "\x07";
        titleSequence_ = text;
        writeText(text);
    }

    void moveTo(std::int32_t packed) override {
        if (!open_) return;
        if (!position_) {  // not known to answer yet: move once it does
            pendingMove_ = packed;
            return;
        }
        sendMove(packed);
    }

    std::optional<std::int32_t> position() override { return position_; }

    // --- TerminalGraphics ---------------------------------------------------

    bool sixelImages() override {
        if (!open_) return false;
        if (!attributesAsked_) {
            attributesAsked_ = true;
            writeText(kGraphicsQuery);
            const std::uint64_t start = monotonicMilliseconds();
            for (;;) {
                pump();
                const std::uint64_t waited = monotonicMilliseconds() - start;
                if (attributesKnown_ || inputClosed_ || waited >= kAttributesWaitMilliseconds) break;
                pollfd fd{STDIN_FILENO, POLLIN, 0};
                ::poll(&fd, 1, static_cast<int>(kAttributesWaitMilliseconds - waited));
            }
        } else {
            pump();  // an answer that came late
        }
        return sixel_;
    }

    std::optional<TerminalPixelSize> pixelSize() override {
        winsize size{};
        if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
            if (size.ws_xpixel > 0 && size.ws_ypixel > 0)
                return TerminalPixelSize{size.ws_xpixel, size.ws_ypixel, size.ws_col, size.ws_row};
            if (textArea_) return TerminalPixelSize{textArea_->width, textArea_->height, size.ws_col, size.ws_row};
        }
        return std::nullopt;
    }

    SixelImageLimit imageLimit() override { return imageLimit_.value_or(kUntoldSixelImageLimit); }

    void beginPictures() override {
        if (!open_ || pictures_) return;
        pictures_ = true;
        pictureLost_ = false;
        writeText("\x1b[2J");
    }

    void showPicture(std::string_view sixel) override {
        if (!open_ || !pictures_) return;
        std::string text = "\x1b[H";
        text += sixel;
        writeText(text);
    }

    bool pictureLost() override {
        handleWakeReasons();
        return std::exchange(pictureLost_, false);
    }

    void endPictures() override {
        if (!open_ || !pictures_) return;
        pictures_ = false;
        shownValid_ = false;
        ::clearok(stdscr, TRUE);
        paint();
        // The terminal went away while the picture was shown: the console
        // learns it too.
        if (inputClosed_) keys_.push_back({std::string{kExtendedKey, 'k'}, false});
    }

private:
    void closeWake() {
        for (int& fd : wake_) {
            if (fd >= 0) ::close(fd);
            fd = -1;
        }
    }

    void wake(char reason) {
        if (wake_[1] >= 0) {
            [[maybe_unused]] const ssize_t n = ::write(wake_[1], &reason, 1);
        }
    }

    // Ctrl+Z: the terminal as the shell had it, the process stopped; on
    // continuing, everything as open() left it and the screen repainted.
    void suspend() {
        writeText(std::string(kMouseOff) + kPasteOff + kTitlePop);
        ::curs_set(1);
        ::endwin();
        ::kill(::getpid(), SIGSTOP);
        ::refresh();
        ::curs_set(0);
        writeText(std::string(kTitlePush) + titleSequence_ + kMouseOn + kPasteOn);
        if (pictures_) writeText("\x1b[2J");  // curses has put the console back: the picture goes over a clear screen
        applySize();
    }

    void sendMove(std::int32_t packed) {
        writeText("\x1b[3;" + std::to_string(windowLeft(packed)) + ";" + std::to_string(windowTop(packed)) + "t");
        position_ = packed;
    }

    // A suspend or a resize that the control thread passed on.
    void handleWakeReasons() {
        if (!open_) return;
        char reasons[64];
        bool resized = false;
        bool suspended = false;
        for (ssize_t n; (n = ::read(wake_[0], reasons, sizeof reasons)) > 0;)
            for (ssize_t i = 0; i < n; ++i) (reasons[i] == 's' ? suspended : resized) = true;
        if (suspended) {
            suspend();
        } else if (resized) {
            applySize();
        }
    }

    // Reads what the terminal has sent without waiting.
    void pump() {
        if (!open_) return;
        handleWakeReasons();

        std::vector<DecodedInput> decoded;
        while (!inputClosed_) {
            pollfd fd{STDIN_FILENO, POLLIN, 0};
            if (::poll(&fd, 1, 0) <= 0) break;
            char buffer[4096];
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (n <= 0) {  // the terminal is gone: ask to close
                inputClosed_ = true;
                keys_.push_back({std::string{kExtendedKey, 'k'}, false});
                break;
            }
            const bool wasPending = decoder_.pending();
            decoder_.feed(buffer, static_cast<std::size_t>(n), decoded);
            if (decoder_.pending() && !wasPending) pendingSince_ = monotonicMilliseconds();
        }
        if (decoder_.pending() && monotonicMilliseconds() - pendingSince_ >= kEscapeWaitMilliseconds)
            decoder_.flush(decoded);

        bool userInput = false;
        // Under the size message nothing on the screen can be seen: keys and
        // the mouse act on nothing, except Escape, which still ends the
        // program (a close request and the signals do too).
        const bool fits = terminalFitsScreen(columns_, rows_);
        for (DecodedInput& in : decoded) {
            switch (in.kind) {
            case DecodedInput::kKey:
                userInput = true;
                if (!fits && in.key != "\x1B") break;
                if (in.pasted && keys_.size() >= kPastedKeysKept) break;
                keys_.push_back({std::move(in.key), in.pasted});
                break;
            case DecodedInput::kMouse:
                if (!fits) break;
                mouse_.add(in.mouse);
                userInput = userInput || in.mouse.kind == MouseEvent::kPress;
                break;
            case DecodedInput::kDeviceAttributes:
                attributesKnown_ = true;
                sixel_ = in.sixel;
                break;
            case DecodedInput::kTextAreaPixels:
                if (in.width > 0 && in.height > 0) textArea_ = TerminalPixelSize{in.width, in.height, 0, 0};
                break;
            case DecodedInput::kImageLimit:
                if (in.width > 0 && in.height > 0) imageLimit_ = SixelImageLimit{in.width, in.height};
                break;
            case DecodedInput::kWindowPosition:
                position_ = packWindowPosition({in.left, in.top});
                if (pendingMove_) {
                    sendMove(*pendingMove_);
                    pendingMove_.reset();
                }
                break;
            }
        }
        // Keep the known position fresh for the save at exit; the user may
        // have moved the window. At most once a second, and only after input
        // from the user, so that the answer itself causes no further query.
        if (userInput && monotonicMilliseconds() - lastQuery_ >= 1000) {
            writeText(kPositionQuery);
            lastQuery_ = monotonicMilliseconds();
        }
    }

    void applySize() {
        winsize size{};
        if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0)
            ::resizeterm(size.ws_row, size.ws_col);
        columns_ = COLS;
        rows_ = LINES;
        shownValid_ = false;
        ::clearok(stdscr, TRUE);
        paint();
        writeText(kPositionQuery);
        lastQuery_ = monotonicMilliseconds();
        if (pictures_) {
            pictureLost_ = true;
            writeText("\x1b[2J");
        }
        if (textArea_) writeText("\x1b[14t");  // the size it answered before has changed
    }

    void paint() {
        if (pictures_) {  // the screen is lent to a picture: painted whole when it comes back
            shownValid_ = false;
            return;
        }
        if (!terminalFitsScreen(columns_, rows_)) {
            ::erase();
            ::attrset(A_NORMAL);
            for (const MessageLine& line : sizeMessage(columns_, rows_))
                mvaddnstr(line.row, line.column, line.text.c_str(), static_cast<int>(line.text.size()));
            ::refresh();
            shownValid_ = false;
            return;
        }
        if (!shownValid_) ::erase();
        if (haveCells_) {
            for (int r = 0; r < kScreenRows; ++r)
                for (int c = 0; c < kScreenColumns; ++c) {
                    const int i = r * kScreenColumns + c;
                    if (shownValid_ && shown_[i] == wanted_[i]) continue;
                    putCell(r, c, wanted_[i]);
                    shown_[i] = wanted_[i];
                }
            shownValid_ = true;
        }
        ::refresh();
    }

    void putCell(int row, int column, const ScreenCell& cell) {
        attr_t attributes = A_NORMAL;
        const short pair = pairFor(cell.foreground & 15, cell.background & 15, attributes);
        wchar_t text[2] = {L' ', 0};
        if (utf8_) {
            const char32_t code = cell.character == 0 ? U' ' : cp437ToUnicode(cell.character);
            text[0] = static_cast<wchar_t>(code);
        } else {
            text[0] = static_cast<wchar_t>(asciiFallback(cell.character));
        }
        cchar_t wide{};
        ::setcchar(&wide, text, attributes, pair, nullptr);
        mvadd_wch(row, column, &wide);  // the bottom right cell returns ERR but is drawn
    }

    // Colour pairs are made on first use; the screen needs only a few.
    short pairFor(int foreground, int background, attr_t& attributes) {
        if (!::has_colors()) {
            if (background != 0 && foreground == 0) attributes |= A_REVERSE;
            return 0;
        }
        int fg = ansiColor(foreground);
        int bg = ansiColor(background);
        if (!colors16_) {  // eight colours: bright foregrounds by bold, backgrounds at their base
            if (fg >= 8) attributes |= A_BOLD;
            fg &= 7;
            bg &= 7;
        }
        const int key = fg * 16 + bg;
        const auto found = pairs_.find(key);
        if (found != pairs_.end()) return found->second;
        if (nextPair_ >= COLOR_PAIRS || nextPair_ > 32767) return 0;
        const short pair = static_cast<short>(nextPair_++);
        ::init_pair(pair, static_cast<short>(fg), static_cast<short>(bg));
        pairs_[key] = pair;
        return pair;
    }

    SCREEN* screen_ = nullptr;
    // Written by whichever thread ends the program (the control thread for
    // a signal) while the main thread may be about to wait for input.
    std::atomic<bool> open_{false};
    bool utf8_ = false;
    bool colors16_ = false;
    int columns_ = 0;
    int rows_ = 0;
    int wake_[2] = {-1, -1};

    ScreenCells wanted_{};
    ScreenCells shown_{};
    bool haveCells_ = false;
    bool shownValid_ = false;
    std::map<int, short> pairs_;
    int nextPair_ = 1;

    InputDecoder decoder_;
    std::uint64_t pendingSince_ = 0;
    bool inputClosed_ = false;
    struct Key {
        std::string text;
        bool pasted = false;
    };
    // A paste longer than this is cut: no entry field takes as many.
    static constexpr std::size_t kPastedKeysKept = 1024;
    std::deque<Key> keys_;
    bool lastReadGaveKey_ = false;
    MouseTracker mouse_;

    bool attributesAsked_ = false;   // the device-attributes query went out (once per run)
    bool attributesKnown_ = false;   // and was answered
    bool sixel_ = false;
    std::optional<TerminalPixelSize> textArea_;  // the answer to CSI 14 t
    std::optional<SixelImageLimit> imageLimit_;  // the answer to CSI ? 2 ; 1 S
    bool pictures_ = false;
    bool pictureLost_ = false;

    std::optional<std::int32_t> position_;
    std::optional<std::int32_t> pendingMove_;
    std::uint64_t lastQuery_ = 0;
    std::string titleSequence_;
};

}  // namespace

std::unique_ptr<Terminal> makeCursesTerminal() { return std::make_unique<CursesTerminal>(); }

}  // namespace velm
