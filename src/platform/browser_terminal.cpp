// The page's console: the 69 x 18 cells drawn into the canvas #screen in the
// program's 16 colours with the console glyphs of the plot's font (each cell
// 8 x 16 pixels, through the plot's Raster), the screen's text mirrored into
// #screen-text (a line a row) for screen readers, and keys and the mouse from the page's
// events. The JavaScript side (EM_JS below) queues the events as numbers;
// readKey and readMouse take them in order, keys through the same texts as
// every console (one byte, or 255 and a scan code), the mouse through the
// same MouseTracker. waitForInput suspends the program (ASYNCIFY) until the
// page's next event.
//
// Map: the JavaScript (listeners, the wait, showing a frame); the key names;
// the terminal.
#include <emscripten.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/browser_platform.h"
#include "platform/cp437.h"
#include "platform/mouse_tracker.h"
#include "platform/raster.h"

namespace {

// Events are queued in Module.velmScreen.events as numbers: a key is 1, the
// count of its name's code points and the code points; a mouse event is 2,
// its kind (MouseEvent::Kind), the button bit, the column and row and the
// wheel notch. Keys typed into the page's own controls, and keys with Ctrl,
// Alt or Meta (the browser's), are left to the browser. The context menu
// and the middle button's autoscroll are suppressed over the screen.
EM_JS(void, velm_screen_attach, (), {
    const canvas = document.getElementById("screen");
    const screen = Module.velmScreen = Module.velmScreen || {events: [], cells: null, rows: []};
    Module.velmWake = Module.velmWake || function() {
        const w = Module.velmWaiting;
        Module.velmWaiting = null;
        if (w) w();
    };
    const push = function(values) {
        for (const v of values) screen.events.push(v);
        Module.velmWake();
    };
    const cellAt = function(e) {
        const r = canvas.getBoundingClientRect();
        const x = (e.clientX - r.left) * canvas.width / r.width;
        const y = (e.clientY - r.top) * canvas.height / r.height;
        return [Math.min(68, Math.max(0, Math.floor(x / 8))), Math.min(17, Math.max(0, Math.floor(y / 16)))];
    };
    const bit = function(button) { return button === 0 ? 1 : button === 2 ? 2 : button === 1 ? 4 : 0; };
    let held = 0;
    let lastCell = [-1, -1];
    canvas.addEventListener("mousedown", function(e) {
        e.preventDefault();
        // The keys come back to the screen from the page's controls.
        if (document.activeElement && document.activeElement !== document.body) document.activeElement.blur();
        const b = bit(e.button);
        if (!b) return;
        held |= b;
        const c = cellAt(e);
        push([2, 0, b, c[0], c[1], 0]);
    });
    window.addEventListener("mouseup", function(e) {
        const b = bit(e.button);
        if (!(held & b)) return;
        held &= ~b;
        const c = cellAt(e);
        push([2, 1, b, c[0], c[1], 0]);
    });
    canvas.addEventListener("mousemove", function(e) {
        const c = cellAt(e);
        if (c[0] === lastCell[0] && c[1] === lastCell[1]) return;
        lastCell = c;
        push([2, 3, 0, c[0], c[1], 0]);
    });
    canvas.addEventListener("wheel", function(e) {
        e.preventDefault();
        if (e.deltaY === 0) return;
        const c = cellAt(e);
        push([2, 2, 0, c[0], c[1], e.deltaY < 0 ? 1 : -1]);
    }, {passive: false});
    canvas.addEventListener("contextmenu", function(e) { e.preventDefault(); });
    canvas.addEventListener("auxclick", function(e) { e.preventDefault(); });
    document.addEventListener("keydown", function(e) {
        if (Module.velmPlotOpen) return;
        const t = e.target && e.target.tagName;
        if (t === "INPUT" || t === "SELECT" || t === "TEXTAREA" || t === "BUTTON" || t === "A") return;
        if (e.ctrlKey || e.altKey || e.metaKey) return;
        const points = Array.from(e.key, function(ch) { return ch.codePointAt(0); });
        e.preventDefault();
        push([1, points.length].concat(points));
    });
});

EM_JS(int, velm_screen_take, (int* out, int capacity), {
    const events = Module.velmScreen.events;
    if (!events.length) return 0;
    let n = 0;
    while (n < events.length && n < capacity) {
        const size = events[n] === 1 ? 2 + events[n + 1] : 6;
        if (n + size > capacity) break;
        n += size;
    }
    HEAP32.set(events.splice(0, n), out >> 2);
    return n;
});

// Suspends the program until an event arrives or timeoutMs have passed
// (negative: no limit).
EM_ASYNC_JS(void, velm_screen_wait, (int timeoutMs), {
    if (Module.velmScreen.events.length) return;
    await new Promise(function(resolve) {
        Module.velmWaiting = resolve;
        if (timeoutMs >= 0) setTimeout(resolve, timeoutMs);
    });
    Module.velmWaiting = null;
});

// One frame: the RGBA pixels into the canvas, the rows' text into the
// mirror (an ARIA live region) and the cells (character, foreground,
// background, three bytes each) kept for whoever reads the page.
EM_JS(void, velm_screen_show, (const std::uint8_t* rgba, int width, int height, const char* text,
                               const std::uint8_t* cells, int cellBytes), {
    const canvas = document.getElementById("screen");
    const image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4).slice(), width, height);
    canvas.getContext("2d").putImageData(image, 0, 0);
    const rows = UTF8ToString(text);
    Module.velmScreen.rows = rows.split("\n");
    Module.velmScreen.cells = HEAPU8.slice(cells, cells + cellBytes);
    // One line of the mirror a row, each written only when it changed, so
    // that a screen reader reads out what changed rather than the screen.
    const mirror = document.getElementById("screen-text");
    if (mirror) {
        while (mirror.children.length < Module.velmScreen.rows.length) mirror.appendChild(document.createElement("div"));
        Module.velmScreen.rows.forEach(function(row, i) {
            if (mirror.children[i].textContent !== row) mirror.children[i].textContent = row;
        });
    }
    // From the navigation's start, for scripts/measure-web.
    if (Module.velmFirstScreenMs === undefined) {
        Module.velmFirstScreenMs = performance.now();
        if (Module.velmAfterFirstScreen) Module.velmAfterFirstScreen();
    }
    if (Module.velmScreenShown) Module.velmScreenShown();
});

EM_JS(void, velm_screen_title, (const char* title), { document.title = UTF8ToString(title); });

EM_JS(void, velm_screen_closed, (), { if (Module.velmProgramEnded) Module.velmProgramEnded(); });

}  // namespace

namespace velm {

std::optional<WindowKey> browserNamedKey(std::string_view name) {
    static constexpr struct {
        std::string_view name;
        WindowKey key;
    } kNames[] = {
        {"Escape", WindowKey::kEscape}, {"Enter", WindowKey::kEnter},       {"Backspace", WindowKey::kBackspace},
        {"Tab", WindowKey::kTab},       {"ArrowUp", WindowKey::kUp},        {"ArrowDown", WindowKey::kDown},
        {"ArrowLeft", WindowKey::kLeft}, {"ArrowRight", WindowKey::kRight}, {"Home", WindowKey::kHome},
        {"End", WindowKey::kEnd},       {"PageUp", WindowKey::kPageUp},     {"PageDown", WindowKey::kPageDown},
        {"Insert", WindowKey::kInsert}, {"Delete", WindowKey::kDelete},     {"F1", functionKey(1)},
        {"F2", functionKey(2)},         {"F3", functionKey(3)},             {"F4", functionKey(4)},
        {"F5", functionKey(5)},         {"F6", functionKey(6)},             {"F7", functionKey(7)},
        {"F8", functionKey(8)},         {"F9", functionKey(9)},             {"F10", functionKey(10)},
    };
    for (const auto& n : kNames)
        if (n.name == name) return n.key;
    return std::nullopt;
}

namespace {

class BrowserTerminal final : public Terminal {
public:
    bool open() override {
        velm_screen_attach();
        raster_.reset(kScreenColumns * kGlyphWidth, kScreenRows * kGlyphHeight);
        raster_.setGlyphs(0, {&kConsoleGlyphs[0][0], sizeof kConsoleGlyphs});
        rgba_.assign(static_cast<std::size_t>(raster_.width()) * raster_.height() * 4, 255);
        return true;
    }
    void close() override { velm_screen_closed(); }
    void notifyResize() override {}
    void notifySuspend() override {}

    void present(const ScreenCells& cells) override {
        std::string text;
        std::vector<std::uint8_t> kept(sizeof(ScreenCells) / sizeof(ScreenCell) * 3);
        for (int row = 0; row < kScreenRows; ++row) {
            for (int column = 0; column < kScreenColumns; ++column) {
                const ScreenCell& cell = cells[row * kScreenColumns + column];
                const char ch = static_cast<char>(cell.character);
                raster_.cellText(row + 1, column + 1, std::string_view(&ch, 1), cell.foreground & 15,
                                 cell.background & 15);
                appendUtf8(text, cell.character < 32 ? U' ' : cp437ToUnicode(cell.character));
                const std::size_t at = static_cast<std::size_t>(row * kScreenColumns + column) * 3;
                kept[at] = cell.character;
                kept[at + 1] = cell.foreground;
                kept[at + 2] = cell.background;
            }
            if (row + 1 < kScreenRows) text += '\n';
        }
        const auto page = raster_.page(raster_.drawingPage());
        for (std::size_t i = 0; i < page.size(); ++i) {
            const Rgb c = raster_.paletteEntry(page[i]);
            rgba_[i * 4] = c.r;
            rgba_[i * 4 + 1] = c.g;
            rgba_[i * 4 + 2] = c.b;
        }
        velm_screen_show(rgba_.data(), raster_.width(), raster_.height(), text.c_str(), kept.data(),
                         static_cast<int>(kept.size()));
    }

    bool readKey(std::string& text) override {
        take();
        if (keys_.empty()) return false;
        text = std::move(keys_.front());
        keys_.pop_front();
        return true;
    }
    bool readMouse(MouseReading& reading) override {
        take();
        reading = mouse_.next();
        return true;
    }
    unsigned heldButtons() override {
        take();
        return mouse_.heldButtons();
    }
    void waitForInput(int timeoutMs) override {
        take();
        if (!keys_.empty() || mouse_.pending()) return;
        velm_screen_wait(timeoutMs);
    }

    void setTitle(std::string_view title) override { velm_screen_title(std::string(title).c_str()); }
    void moveTo(std::int32_t) override {}  // the page places the screen
    std::optional<std::int32_t> position() override { return std::nullopt; }

private:
    // The page's events into the key queue and the mouse tracker, in order.
    void take() {
        int buffer[256];
        for (int n; (n = velm_screen_take(buffer, 256)) > 0;) {
            for (int i = 0; i < n;) {
                if (buffer[i] == 1) {
                    const int count = buffer[i + 1];
                    key(std::u32string(buffer + i + 2, buffer + i + 2 + count));
                    i += 2 + count;
                } else {
                    MouseEvent e;
                    e.kind = static_cast<MouseEvent::Kind>(buffer[i + 1]);
                    e.button = static_cast<unsigned>(buffer[i + 2]);
                    e.column = buffer[i + 3];
                    e.row = buffer[i + 4];
                    e.wheel = buffer[i + 5];
                    mouse_.add(e);
                    i += 6;
                }
            }
        }
    }

    // A KeyboardEvent's key: one character is its code page 437 byte (or
    // nothing where the code page has none), a name is its key's text.
    void key(const std::u32string& name) {
        if (name.size() == 1) {
            const int byte = unicodeToCp437(name[0]);
            if (byte >= 32) keys_.emplace_back(1, static_cast<char>(byte));
            return;
        }
        std::string ascii;
        for (const char32_t c : name) ascii += c < 128 ? static_cast<char>(c) : '?';
        if (const auto k = browserNamedKey(ascii)) keys_.push_back(windowKeyText(*k));
    }

    Raster raster_;
    std::vector<std::uint8_t> rgba_;
    std::deque<std::string> keys_;
    MouseTracker mouse_;
};

}  // namespace

std::unique_ptr<Terminal> makeBrowserTerminal() { return std::make_unique<BrowserTerminal>(); }

}  // namespace velm
